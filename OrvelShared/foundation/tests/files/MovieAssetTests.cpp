/*
 * Checks what MovieAsset tells about a movie (tracks, times, orientation, shown size) and how its
 * background loads report. The suite makes its files once and the tests open them by name. Loads
 * run one after the other in the order they were asked for, and the tests lean on that: a later
 * load's report shows that the earlier ones have had their turn. The last two tests are a pair, a
 * child process that exits with loads queued and a parent that looks for the trace of one.
 */
#include "OrvelShared/foundation/extensions/MovieAsset.h"
#include "Platform/testing/ChildTest.h"
#include "Platform/testing/FileTestSupport.h"
#include "Platform/testing/ScopedEnvironmentVariable.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtMath>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

namespace orvel {
namespace {

using testing::homePath;

TEST(VideoOrientation, FollowsTheRotationOfThePreferredTransform)
{
    // The first four matrices turn by multiples of 90 degrees, and their shifts keep the picture
    // at positive coordinates. For the second one, x' = 1080 - y and y' = x, so the corner (1920,
    // 0) of a 1920 by 1080 frame lands on (1080, 1920): a portrait picture, up. Angles in between,
    // such as 45 and -30, have no orientation.
    const struct {
        QTransform transform;
        std::optional<VideoOrientation> orientation;
        std::optional<CaptureVideoOrientation> captureOrientation;
    } cases[] = {
        {QTransform(), VideoOrientation::right, CaptureVideoOrientation::landscapeRight},
        {QTransform(0, 1, -1, 0, 1080, 0), VideoOrientation::up, CaptureVideoOrientation::portrait},
        {QTransform(-1, 0, 0, -1, 1920, 1080), VideoOrientation::left, CaptureVideoOrientation::landscapeLeft},
        {QTransform(0, -1, 1, 0, 0, 1920), VideoOrientation::down, CaptureVideoOrientation::portraitUpsideDown},
        {QTransform().rotate(45), std::nullopt, std::nullopt},
        {QTransform().rotate(-30), std::nullopt, std::nullopt},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(videoOrientation(testCase.transform), testCase.orientation);
        EXPECT_EQ(captureVideoOrientation(videoOrientation(testCase.transform)), testCase.captureOrientation);
    }
    // The raw values are pinned too: renumbering the enumerators would fail here though the cases
    // above still pass.
    EXPECT_EQ(int(CaptureVideoOrientation::landscapeRight), 3);
    EXPECT_EQ(int(CaptureVideoOrientation::portraitUpsideDown), 2);
}

class MovieFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        testing::makeTestPatternMovie(path("plain.mp4"), 2.9);
        // Stream copying leaves the coded picture as it is and changes the rotation alone, so the
        // three files keep the 64 by 48 frames of plain.mp4, which must exist first.
        for (const char* rotation : {"90", "180", "270"})
            testing::makeMovie(path(QStringLiteral("rotated-%1.mp4").arg(QLatin1String(rotation))),
                               {QStringLiteral("-i"), path("plain.mp4"), QStringLiteral("-c"), QStringLiteral("copy"),
                                QStringLiteral("-metadata:s:v:0"), QStringLiteral("rotate=%1").arg(QLatin1String(rotation))});
        testing::makeMovie(path("sound.m4a"), {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                               QStringLiteral("sine=duration=1"), QStringLiteral("-c:a"), QStringLiteral("aac")});
        testing::writeFile(path("broken.mp4"), QByteArray(2048, 'b'));
    }

    static QString path(const QString& name) { return homePath() + QStringLiteral("/movies/") + name; }
    static QString path(const char* name) { return path(QString::fromLatin1(name)); }
    static std::shared_ptr<MovieAsset> asset(const char* name) { return MovieAsset::create(QUrl::fromLocalFile(path(name))); }
};

TEST_F(MovieFiles, TracksAndTimesOfAMovie)
{
    const std::shared_ptr<MovieAsset> movie = asset("plain.mp4");

    ASSERT_TRUE(movie->duration().has_value());
    EXPECT_NEAR(movie->duration()->seconds(), 2.9, 0.001);
    ASSERT_TRUE(movie->firstVideoTrack().has_value());
    EXPECT_FALSE(movie->firstAudioTrack().has_value());
    ASSERT_TRUE(movie->lastFrameTime().has_value());
    // The last frame's time is the end of the movie, equal to its duration here, not the moment at
    // which the last frame begins.
    EXPECT_NEAR(movie->lastFrameTime()->seconds(), 2.9, 0.001);
    EXPECT_EQ(MovieAsset::firstFrameTime(), (MediaTime{0, 1}));
    EXPECT_EQ(movie->videoOrientation(), VideoOrientation::right);
}

TEST_F(MovieFiles, OrientationAndShownSizeComeFromTheDisplayMatrix)
{
    // The tag counts the other way round from QTransform::rotate: rotate(90) is the matrix for up,
    // while the file tagged 270 is up. A quarter turn swaps the shown width and height, 64 by 48
    // becoming 48 by 64; a half turn keeps them.
    const struct {
        const char* name;
        VideoOrientation orientation;
        QSize displayedSize;
    } cases[] = {
        {"plain.mp4", VideoOrientation::right, QSize(64, 48)},
        {"rotated-270.mp4", VideoOrientation::up, QSize(48, 64)},
        {"rotated-180.mp4", VideoOrientation::left, QSize(64, 48)},
        {"rotated-90.mp4", VideoOrientation::down, QSize(48, 64)},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(asset(testCase.name)->videoOrientation(), testCase.orientation) << testCase.name;
        EXPECT_EQ(asset(testCase.name)->avCaptureVideoOrientation(), captureVideoOrientation(testCase.orientation));
        const std::optional<MovieTrack> track = asset(testCase.name)->firstVideoTrack();
        ASSERT_TRUE(track.has_value()) << testCase.name;
        EXPECT_EQ(track->naturalSize, QSize(64, 48)) << testCase.name;
        EXPECT_EQ(track->displayedSize(), testCase.displayedSize) << testCase.name;
    }
}

TEST_F(MovieFiles, SoundOnlyAndBrokenFilesHaveNoVideoFacts)
{
    const std::shared_ptr<MovieAsset> sound = asset("sound.m4a");
    EXPECT_TRUE(sound->firstAudioTrack().has_value());
    EXPECT_FALSE(sound->firstVideoTrack().has_value());
    // The time of the last frame needs a video track; a second of sound does not give one.
    EXPECT_FALSE(sound->lastFrameTime().has_value());
    EXPECT_FALSE(sound->videoOrientation().has_value());

    // A file that is no movie still gives an asset; the failure shows in its empty answers.
    const std::shared_ptr<MovieAsset> broken = asset("broken.mp4");
    EXPECT_FALSE(broken->duration().has_value());
    EXPECT_FALSE(broken->firstVideoTrack().has_value());
    EXPECT_FALSE(broken->avCaptureVideoOrientation().has_value());
}

// Collects the reports of background key loads.
class LoadReports {
public:
    // The function keeps a plain pointer to this object, which must therefore outlive the loads it
    // is handed to. Reports are kept in the order they arrive.
    std::function<void(bool)> recorder()
    {
        return [this](bool loaded) {
            std::lock_guard lock(m_mutex);
            m_results.push_back(loaded);
            m_changed.notify_all();
        };
    }

    // Waits for a report count; false when it did not come.
    bool waitFor(size_t count)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_results.size() >= count; });
    }

    std::vector<bool> results()
    {
        std::lock_guard lock(m_mutex);
        return m_results;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<bool> m_results;
};

TEST_F(MovieFiles, KeyLoadsReportOnceWhetherTheyLoaded)
{
    LoadReports reports;
    const std::shared_ptr<MovieAsset> movie = asset("plain.mp4");
    const std::shared_ptr<MovieAsset> broken = asset("broken.mp4");

    movie->loadTracks(reports.recorder());
    movie->loadDuration(reports.recorder());
    broken->loadDuration(reports.recorder());
    broken->loadTracks(reports.recorder());

    ASSERT_TRUE(reports.waitFor(4));
    EXPECT_EQ(reports.results(), (std::vector<bool>{true, true, false, false}));
}

TEST_F(MovieFiles, AnUnknownKeyIsReportedByAStatusLineOnly)
{
    LoadReports reports;
    // Debug lines are printed in debug mode only.
    const orvel::testing::ScopedEnvironmentVariable debugMode("ORVEL_DEBUG", "1");
    const std::shared_ptr<MovieAsset> movie = asset("plain.mp4");
    testing::StandardOutputCapture output;

    movie->loadValueAsync(QStringLiteral("playable"), reports.recorder());
    // The unknown key sends no report to wait for. This load is queued behind it, so its single
    // report shows that the unknown key's turn has passed.
    movie->loadTracks(reports.recorder());

    ASSERT_TRUE(reports.waitFor(1));
    EXPECT_EQ(reports.results(), std::vector<bool>{true});
    EXPECT_EQ(output.text(), QStringLiteral("STATUS is 0\n"));
}

TEST_F(MovieFiles, ALoadOfAnAssetThatIsGoneReportsNothing)
{
    // The loads run one after the other: the first holds the queue until the
    // second asset is gone.
    std::promise<void> release;
    const std::shared_ptr<MovieAsset> blocker = asset("plain.mp4");
    // std::function needs a copyable callable and std::future can only be moved, hence the shared
    // future.
    blocker->loadTracks([gate = release.get_future().share()](bool) { gate.wait(); });
    std::atomic<bool> reportedForGoneAsset = false;
    std::shared_ptr<MovieAsset> gone = asset("plain.mp4");
    gone->loadTracks([&](bool) { reportedForGoneAsset = true; });
    // Let go before the release, while its load still stands behind the blocker's.
    gone.reset();
    release.set_value();

    LoadReports reports;
    // Queued behind the gone asset's load: once this one reports, a report for that one would have
    // come already.
    blocker->loadTracks(reports.recorder());
    ASSERT_TRUE(reports.waitFor(1));
    EXPECT_FALSE(reportedForGoneAsset);
}

// Run by the test below in a process of its own, which ends while two loads
// of a movie wait on the queue: the first holds it until the application
// object is going, as a long read does.
TEST_F(MovieFiles, DISABLED_ExitWithLoadsQueuedChild)
{
    const std::shared_ptr<MovieAsset> movie = asset("plain.mp4");
    // Each callback holds the movie, since a load whose asset is gone reports nothing, and then a
    // missing mark would prove nothing.
    movie->loadTracks([movie](bool) {
        while (!QCoreApplication::closingDown())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    });
    // The mark's path is read now, on capture, not when the callback runs during the exit.
    movie->loadDuration([movie, mark = qEnvironmentVariable("ORVEL_LOAD_MARK")](bool) {
        QFile(mark).open(QIODevice::WriteOnly);
    });
}

// A load left queued at the quit would read its movie, and go on with what
// its caller does next (a conversion, a recognition), while the exit destroys
// what the program is made of.
TEST(MovieAssetExit, ALoadStillQueuedWhenTheApplicationGoesNeverRuns)
{
    QTemporaryDir folder;
    const QString mark = folder.filePath(QStringLiteral("loaded"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ORVEL_LOAD_MARK"), mark);

    const testing::ChildTest child =
        testing::ChildTest::run(QStringLiteral("MovieFiles.DISABLED_ExitWithLoadsQueuedChild"), environment);

    // A child that failed before queueing its loads would leave no mark either, so its passing is
    // checked as well.
    EXPECT_TRUE(child.passed) << child.output.toStdString();
    EXPECT_FALSE(QFile::exists(mark)) << "a load ran after the application had gone";
}

} // namespace
} // namespace orvel
