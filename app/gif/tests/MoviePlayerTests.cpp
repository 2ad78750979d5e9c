#include "Platform/media/MoviePlayer.h"

#include "app/gif/tests/NumberedMovie.h"

#include "Platform/testing/FileTestSupport.h"
#include "Platform/testing/PrivateSoundServer.h"
#include "Platform/testing/ScopedEnvironmentVariable.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace orvel {
namespace {

// What a run of the player reported.
struct PlayedRun {
    std::vector<std::pair<double, QSize>> frames;
    std::optional<double> endedAt;
    QString error;
};

// Plays the range of the movie until the run ends by itself.
PlayedRun playWholeRange(MoviePlayer& player, MovieTimeRange range)
{
    std::mutex mutex;
    std::condition_variable finished;
    PlayedRun run;
    bool over = false;
    MoviePlaybackCallbacks callbacks;
    callbacks.frame = [&](const QImage& picture, double seconds) {
        const std::lock_guard lock(mutex);
        run.frames.emplace_back(seconds, picture.size());
    };
    const auto end = [&](const std::function<void()>& note) {
        const std::lock_guard lock(mutex);
        note();
        over = true;
        finished.notify_all();
    };
    callbacks.ended = [&](double seconds) { end([&] { run.endedAt = seconds; }); };
    callbacks.failed = [&](const QString& error) { end([&] { run.error = error; }); };
    player.play(range, QSize(), callbacks);
    {
        std::unique_lock lock(mutex);
        EXPECT_TRUE(finished.wait_for(lock, std::chrono::seconds(60), [&] { return over; }));
    }
    player.pause();
    return run;
}

QStringList sineTone(double seconds)
{
    return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("sine=frequency=440:duration=%1").arg(seconds)};
}

TEST(MoviePlayerTest, PlaysEachKindOfMovieFromTheRangesStartToItsEnd)
{
    // The pictures keep their own time where no sound server takes the sound.
    const testing::ScopedEnvironmentVariable noServer(
        "PULSE_SERVER", (QStringLiteral("unix:") + QDir(testing::homePath()).filePath(QStringLiteral("none"))).toUtf8());
    const auto pattern = [](const QString& size, int rate) {
        return QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                           QStringLiteral("testsrc2=duration=2:size=%1:rate=%2").arg(size).arg(rate)};
    };
    const QStringList h264{QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"),
                           QStringLiteral("yuv420p")};
    struct Case {
        const char* name;
        QStringList arguments;
        MovieTimeRange range;
        QSize picture;
        double endsAt;
        // Given a quarter turn by its display matrix afterwards.
        bool turned = false;
    };
    const Case cases[] = {
        {"H.264 and AAC, as recorded", pattern(QStringLiteral("320x240"), 30) + sineTone(2) + h264
             + QStringList{QStringLiteral("-c:a"), QStringLiteral("aac")},
         {0.5, 1.5}, {320, 240}, 1.5},
        {"H.264 without sound, of a size of no block's multiple", pattern(QStringLiteral("642x362"), 30) + h264,
         {1.0, 1.5}, {642, 362}, 1.5},
        {"MPEG-4 with MP3 sound, 25 frames a second", pattern(QStringLiteral("320x240"), 25) + sineTone(2)
             + QStringList{QStringLiteral("-c:v"), QStringLiteral("mpeg4"), QStringLiteral("-c:a"),
                           QStringLiteral("libmp3lame")},
         {0.2, 0.6}, {320, 240}, 0.6},
        {"turned a quarter by its display matrix", pattern(QStringLiteral("320x240"), 30) + h264, {0.0, 0.5},
         {240, 320}, 0.5, true},
        {"a range past the movie's end", pattern(QStringLiteral("320x240"), 30) + h264, {1.5, 5.0}, {320, 240}, 2.0},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        const QString movie = QDir(testing::homePath()).filePath(QStringLiteral("movie.mp4"));
        const QString made = QDir(testing::homePath()).filePath(QStringLiteral("made.mp4"));
        testing::makeMovie(item.turned ? made : movie, item.arguments);
        if (item.turned)
            testing::makeMovie(movie, {QStringLiteral("-i"), made, QStringLiteral("-c"), QStringLiteral("copy"),
                                       QStringLiteral("-metadata:s:v:0"), QStringLiteral("rotate=90")});
        auto opened = openMoviePlayer(movie);
        ASSERT_TRUE(opened.isSuccess()) << opened.error().toStdString();
        const PlayedRun run = playWholeRange(*opened.value(), item.range);

        EXPECT_TRUE(run.error.isEmpty()) << run.error.toStdString();
        ASSERT_TRUE(run.endedAt.has_value());
        EXPECT_NEAR(*run.endedAt, item.endsAt, 1e-3);
        ASSERT_FALSE(run.frames.empty());
        EXPECT_DOUBLE_EQ(run.frames.front().first, item.range.startSeconds);
        for (std::size_t index = 0; index < run.frames.size(); ++index) {
            EXPECT_EQ(run.frames[index].second, item.picture);
            EXPECT_LT(run.frames[index].first, item.endsAt);
            if (index > 0)
                EXPECT_GT(run.frames[index].first, run.frames[index - 1].first);
        }
    }
}

// Suspends or resumes the sound server's output, as a server that is slow to
// start playing, or busy, keeps a new stream's sound waiting.
void holdSoundOutput(const testing::PrivateSoundServer& server, bool held)
{
    QProcess control;
    control.setProcessEnvironment(server.environment());
    control.start(QStringLiteral("pactl"), {QStringLiteral("suspend-sink"), QStringLiteral("@DEFAULT_SINK@"),
                                            held ? QStringLiteral("1") : QStringLiteral("0")});
    ASSERT_TRUE(control.waitForFinished(10000));
    ASSERT_EQ(control.exitCode(), 0) << control.readAllStandardError().toStdString();
}

// The pictures keep to the sound's clock: while the sound output keeps the
// sound waiting, the pictures wait after the first one instead of playing on
// silently and then standing still until the sound catches up, and the clock
// waits with them: once the sound plays, the pictures go on from where they
// waited, rather than leaving out the wait's, to the range's end.
TEST(MoviePlayerTest, ThePicturesWaitForTheSoundAndKeepToItsPace)
{
    testing::PrivateSoundServer sound;
    ASSERT_TRUE(sound.isRunning());
    const QString movie = QDir(testing::homePath()).filePath(QStringLiteral("toned.mp4"));
    testing::makeMovie(movie, QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                          QStringLiteral("testsrc2=duration=4:size=320x240:rate=30")}
                                  + sineTone(4)
                                  + QStringList{QStringLiteral("-c:v"), QStringLiteral("libx264"),
                                                QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                                                QStringLiteral("-c:a"), QStringLiteral("aac")});
    auto opened = openMoviePlayer(movie);
    ASSERT_TRUE(opened.isSuccess()) << opened.error().toStdString();
    MoviePlayer& player = *opened.value();

    using Clock = std::chrono::steady_clock;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<Clock::time_point, double>> shown;
    std::optional<double> endedAt;
    MoviePlaybackCallbacks callbacks;
    callbacks.frame = [&](const QImage&, double seconds) {
        const std::lock_guard lock(mutex);
        shown.emplace_back(Clock::now(), seconds);
        changed.notify_all();
    };
    callbacks.ended = [&](double seconds) {
        const std::lock_guard lock(mutex);
        endedAt = seconds;
        changed.notify_all();
    };
    // The wait is the range's most part: pictures that ran on through it, or
    // a clock that did, would show it plainly, whatever else keeps the
    // machine busy.
    const MovieTimeRange range{0.5, 3.5};
    constexpr std::chrono::seconds held(2);
    holdSoundOutput(sound, true);
    player.play(range, QSize(), callbacks);
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(30), [&] { return !shown.empty(); }));
    }
    // The output holds the sound, as a busy server would. Nothing of it can
    // be heard before the output is asked to let it go.
    std::this_thread::sleep_for(held);
    const Clock::time_point letGo = Clock::now();
    holdSoundOutput(sound, false);
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(30), [&] { return endedAt.has_value(); }));
    }
    player.pause();

    const std::lock_guard lock(mutex);
    EXPECT_NEAR(*endedAt, range.endSeconds, 1e-3);
    ASSERT_FALSE(shown.empty());
    EXPECT_DOUBLE_EQ(shown.front().second, range.startSeconds);
    // The output takes a tenth of a second ahead of what is heard: the
    // pictures of that much may come before the sound does.
    const double handedAhead = range.startSeconds + 0.15;
    int early = 0;
    for (std::size_t index = 1; index < shown.size(); ++index) {
        EXPECT_GT(shown[index].second, shown[index - 1].second) << "at " << shown[index].second << " s";
        if (shown[index].second > handedAhead && shown[index].first < letGo)
            ++early;
    }
    EXPECT_EQ(early, 0) << "pictures came before their sound could be heard";
    // A busy machine leaves out the pictures that came late, those of the
    // time it took to show the next after the sound was let go at most; a
    // clock that ran on through the wait would leave out the wait's on top.
    const auto goneOn = std::find_if(shown.begin(), shown.end(), [&](const auto& picture) {
        return picture.second > handedAhead;
    });
    ASSERT_NE(goneOn, shown.end()) << "no picture once the sound played";
    const double tookToShow = std::chrono::duration<double>(goneOn->first - letGo).count();
    EXPECT_LT(goneOn->second - handedAhead, tookToShow + 0.5 * std::chrono::duration<double>(held).count())
        << "the pictures of the wait were left out";
}

// The player uses a picture's memory again for a later one only once nobody
// holds it: every picture handed over, all of them kept here while the run
// plays on, still shows the frame of its time when the run has ended.
TEST(MoviePlayerTest, APictureKeptByWhoeverWasShownItKeepsItsFrame)
{
    const testing::ScopedEnvironmentVariable noServer(
        "PULSE_SERVER", (QStringLiteral("unix:") + QDir(testing::homePath()).filePath(QStringLiteral("none"))).toUtf8());
    const QString movie = QDir(testing::homePath()).filePath(QStringLiteral("numbered.mp4"));
    testing::makeNumberedMovie(movie, 2, QStringLiteral("320x240"), testing::Sound::none);
    auto opened = openMoviePlayer(movie);
    ASSERT_TRUE(opened.isSuccess()) << opened.error().toStdString();

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<double, QImage>> kept;
    std::vector<int> shownAsHanded;
    bool ended = false;
    MoviePlaybackCallbacks callbacks;
    callbacks.frame = [&](const QImage& picture, double seconds) {
        const std::lock_guard lock(mutex);
        kept.emplace_back(seconds, picture);
        shownAsHanded.push_back(testing::frameNumber(picture));
    };
    callbacks.ended = [&](double) {
        const std::lock_guard lock(mutex);
        ended = true;
        changed.notify_all();
    };
    opened.value()->play({0.0, 1.5}, QSize(160, 120), callbacks);
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(60), [&] { return ended; }));
    }
    opened.value()->pause();

    ASSERT_GE(kept.size(), 2u);
    for (std::size_t index = 0; index < kept.size(); ++index) {
        const auto& [seconds, picture] = kept[index];
        SCOPED_TRACE(seconds);
        EXPECT_EQ(picture.size(), QSize(160, 120));
        EXPECT_EQ(testing::frameNumber(picture), shownAsHanded[index]) << "overwritten by a later picture";
        EXPECT_EQ(testing::frameNumber(picture), static_cast<int>(std::lround(seconds * 30)));
    }
}

TEST(MoviePlayerTest, ADamagedMoviePlaysOnAndWhatIsNoMovieIsRefused)
{
    const testing::ScopedEnvironmentVariable noServer(
        "PULSE_SERVER", (QStringLiteral("unix:") + QDir(testing::homePath()).filePath(QStringLiteral("none"))).toUtf8());
    const QString clean = QDir(testing::homePath()).filePath(QStringLiteral("clean.mp4"));
    const QString damaged = QDir(testing::homePath()).filePath(QStringLiteral("damaged.mp4"));
    testing::makeDamagedH264Movie(clean, damaged);
    auto opened = openMoviePlayer(damaged);
    ASSERT_TRUE(opened.isSuccess()) << opened.error().toStdString();
    const PlayedRun run = playWholeRange(*opened.value(), {0.0, 2.0});
    EXPECT_TRUE(run.error.isEmpty()) << run.error.toStdString();
    EXPECT_TRUE(run.endedAt.has_value());
    EXPECT_FALSE(run.frames.empty());

    const QString notAMovie = QDir(testing::homePath()).filePath(QStringLiteral("notes.mp4"));
    testing::writeFile(notAMovie, "no movie");
    const auto refused = openMoviePlayer(notAMovie);
    ASSERT_TRUE(refused.isFailure());
    EXPECT_FALSE(refused.error().isEmpty());
}

} // namespace
} // namespace orvel
