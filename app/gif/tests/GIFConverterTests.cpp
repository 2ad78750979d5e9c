/*
 * Converts real movies with the real converter and checks the GIFs, the errors, the progress and
 * the cancelling. The suite makes its movies once; each test then starts conversions through a
 * helper that stores the outcome in an optional, and turns the event loop until that optional is
 * filled. A recording presenter collects the task counts and progress, which arrive on another
 * thread and apart from the completions, so tests wait for the two separately. After each test the
 * GIF folder is removed and the movie folder is cut back to the suite's own files.
 */
#include "app/gif/GIFConverter.h"

#include "Platform/testing/EventLoop.h"
#include "Platform/testing/FileTestSupport.h"
#include "Platform/testing/MovieProbe.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImageReader>

#include <mutex>

using namespace orvel;

namespace {

// What the status window would be told, from the task queue's thread.
class RecordingPresenter final : public GIFGeneratorTasksQueueDelegate {
public:
    void didChangeNumberOfTasks(int count) override
    {
        // Written on the queue's thread and read on the test's, so both vectors are touched only
        // under the lock.
        std::lock_guard lock(m_mutex);
        m_counts.push_back(count);
    }

    void didChangeProgress(double progress) override
    {
        std::lock_guard lock(m_mutex);
        m_progress.push_back(progress);
    }

    std::vector<int> counts() const
    {
        // Hands out a copy, so the caller can look through it while the queue goes on adding.
        std::lock_guard lock(m_mutex);
        return m_counts;
    }

    std::vector<double> progress() const
    {
        std::lock_guard lock(m_mutex);
        return m_progress;
    }

private:
    // Mutable, because the const getters have to lock it too.
    mutable std::mutex m_mutex;
    std::vector<int> m_counts;
    std::vector<double> m_progress;
};

using ConversionResult = Result<QUrl, GIFGeneratorError>;

class GIFConverterTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Two seconds of 720x450 at 30 frames a second: long enough to measure a lower frame rate,
        // and both sides divide evenly by 2.
        orvel::testing::makeMovie(movie("clip.mp4"), {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                               QStringLiteral("testsrc=duration=2:size=720x450:rate=30"),
                                               QStringLiteral("-c:v"), QStringLiteral("mpeg4")});
        orvel::testing::makeTestPatternMovie(movie("small.mp4"), 1);
        // Has to come after small.mp4, which it copies without encoding again. Only the rotation
        // tag is added, so the stored picture stays 64x48 while a player shows 48x64.
        orvel::testing::makeMovie(movie("rotated.mp4"), {QStringLiteral("-i"), movie("small.mp4"), QStringLiteral("-c"),
                                                  QStringLiteral("copy"), QStringLiteral("-metadata:s:v:0"),
                                                  QStringLiteral("rotate=90")});
        // A file with sound but no picture, for the case where a movie opens and has no video
        // track.
        orvel::testing::makeMovie(movie("sound.m4a"), {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                                QStringLiteral("sine=duration=1"), QStringLiteral("-c:a"),
                                                QStringLiteral("aac")});
    }

    void SetUp() override { ASSERT_TRUE(QDir().mkpath(gifs())); }
    // The next test finds no GIF of this one, and of the movies only the
    // suite's own.
    void TearDown() override
    {
        QDir(gifs()).removeRecursively();
        // An empty name makes movie() return the folder itself. Extra movies, such as the long one
        // or the oddly named copies, go here, so a test can compare the whole folder listing.
        for (const QString& name : orvel::testing::folderEntries(movie(QString()))) {
            if (!suiteMovies.contains(name))
                QFile::remove(movie(name));
        }
    }

    // The movies every test of the suite may read, made once.
    static inline const QStringList suiteMovies{QStringLiteral("clip.mp4"), QStringLiteral("rotated.mp4"),
                                                QStringLiteral("small.mp4"), QStringLiteral("sound.m4a")};

    // A movie that takes a while to convert.
    static void makeLongMovie()
    {
        // One minute of video, so that a conversion is still running when a test cancels it or
        // waits for a shorter one. It is not among the suite's movies, so TearDown removes it.
        orvel::testing::makeMovie(movie("long.mp4"), {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                                      QStringLiteral("testsrc=duration=60:size=320x240:rate=30"),
                                                      QStringLiteral("-c:v"), QStringLiteral("mpeg4")});
    }

    static QString movie(const QString& name) { return orvel::testing::homePath() + QStringLiteral("/movies/") + name; }
    static QString movie(const char* name) { return movie(QString::fromUtf8(name)); }
    static QString gifs() { return orvel::testing::homePath() + QStringLiteral("/gifs"); }
    static QString gif(const QString& name) { return gifs() + QLatin1Char('/') + name; }

    // Starts a conversion whose result lands in `result`.
    QString convert(const QString& moviePath, const QString& gifPath, int scale, int fps,
                    std::optional<ConversionResult>& result)
    {
        // Returns the task's id, which is what cancel() takes. The completion writes through a
        // reference, so the caller's optional has to live until the conversion has ended.
        return m_converter->convert(QUrl::fromLocalFile(moviePath), QUrl::fromLocalFile(gifPath), scale, fps,
                                    [&result](const ConversionResult& outcome) {
                                        EXPECT_FALSE(result.has_value()) << "a completion called twice";
                                        result = outcome;
                                    });
    }

    ConversionResult waitFor(std::optional<ConversionResult>& result)
    {
        EXPECT_TRUE(orvel::testing::processEventsUntil([&] { return result.has_value(); }, std::chrono::seconds(60)));
        // On a timeout the test gets an undefinedResult failure instead of reading an empty
        // optional.
        return result.value_or(ConversionResult::failure(GIFGeneratorError::undefinedResult()));
    }

    // Waits until the task queue has told the count of conversions.
    void waitForCount(int count)
    {
        EXPECT_TRUE(orvel::testing::processEventsUntil([&] {
            const std::vector<int> counts = m_presenter->counts();
            // Looks at the latest count only; a test that cares about the whole sequence compares
            // counts() afterwards.
            return !counts.empty() && counts.back() == count;
        }));
    }

    // Declared before the converter because members are initialised in this order and the
    // converter is created with it.
    const std::shared_ptr<RecordingPresenter> m_presenter = std::make_shared<RecordingPresenter>();
    const std::shared_ptr<GIFConverter> m_converter = GIFConverter::create(m_presenter);
};

TEST_F(GIFConverterTest, ConvertsAMovieIntoALoopingGIFAtTheChosenRateAndSize)
{
    std::optional<ConversionResult> result;
    // The helper takes the scale before the frame rate: downscale by 2, 16 frames a second.
    convert(movie("clip.mp4"), gif(QStringLiteral("clip.gif")), 2, 16, result);

    const ConversionResult outcome = waitFor(result);

    ASSERT_TRUE(outcome.isSuccess()) << outcome.error().localizedDescription().toStdString();
    EXPECT_EQ(outcome.value(), QUrl::fromLocalFile(gif(QStringLiteral("clip.gif"))));
    const std::optional<orvel::testing::ProbedMovie> probed = orvel::testing::probeMovie(gif(QStringLiteral("clip.gif")));
    ASSERT_TRUE(probed.has_value());
    EXPECT_EQ(probed->videoCodec, QStringLiteral("gif"));
    // 720x450 divided by 2.
    EXPECT_EQ(probed->videoSize, QSize(360, 225));
    // The rate is measured from frames and duration, with one frame a second of slack for rounding
    // at the ends.
    EXPECT_NEAR(probed->videoFrames / probed->durationSeconds, 16, 1);

    QImageReader reader(gif(QStringLiteral("clip.gif")));
    EXPECT_EQ(reader.size(), QSize(360, 225));
    EXPECT_EQ(reader.loopCount(), -1); // for ever
    // Two seconds at 16 frames a second make 32 images, give or take one.
    EXPECT_NEAR(reader.imageCount(), 32, 1);

    // The count falls to 0 on the queue's thread, perhaps after the completion, so it is awaited
    // before the sequence is compared.
    waitForCount(0);
    EXPECT_EQ(m_presenter->counts(), (std::vector<int>{1, 0}));
    const std::vector<double> progress = m_presenter->progress();
    ASSERT_FALSE(progress.empty());
    // The last progress line may come a little before the movie's end, so exactly 1 is not asked
    // for.
    EXPECT_GT(progress.back(), 0.9);
    for (double value : progress)
        EXPECT_TRUE(value >= 0 && value <= 1) << value;
    EXPECT_EQ(m_converter->pendingCompletionCount(), 0);
}

TEST_F(GIFConverterTest, AMovieNamedLikeACommandConvertsAndNothingElseIsWritten)
{
    // Quotes, spaces and option-like words: if a path were ever split like a command line, the
    // second name would add a format and another output file.
    const QString names[] = {
        QStringLiteral("it's a \"test\""),
        QStringLiteral("x' -f 'mp4' -y 'other"),
    };
    for (const QString& name : names) {
        ASSERT_TRUE(QFile::copy(movie("small.mp4"), movie(name + QStringLiteral(".mp4"))));
        // Both scales are tried because they take different ways: only a real downscale has to
        // read the movie's size first.
        for (const int scale : {1, 2}) {
            const QString gifName = name + QStringLiteral(" %1.gif").arg(scale);
            std::optional<ConversionResult> result;
            convert(movie(name + QStringLiteral(".mp4")), gif(gifName), scale, 10, result);

            const ConversionResult outcome = waitFor(result);
            ASSERT_TRUE(outcome.isSuccess()) << outcome.error().localizedDescription().toStdString();
            // 64x48 at scale 1 and 32x24 at scale 2.
            EXPECT_EQ(orvel::testing::probeMovie(gif(gifName))->videoSize, QSize(64, 48) / scale);
        }
    }
    // Comparing whole folder listings, here and for the movies, shows that no stray file was
    // written under a piece of a name.
    EXPECT_EQ(orvel::testing::folderEntries(gifs()),
              (QStringList{QStringLiteral("it's a \"test\" 1.gif"), QStringLiteral("it's a \"test\" 2.gif"),
                           QStringLiteral("x' -f 'mp4' -y 'other 1.gif"), QStringLiteral("x' -f 'mp4' -y 'other 2.gif")}));
    EXPECT_EQ(orvel::testing::folderEntries(movie(QString())),
              (QStringList{QStringLiteral("clip.mp4"), QStringLiteral("it's a \"test\".mp4"),
                           QStringLiteral("rotated.mp4"), QStringLiteral("small.mp4"), QStringLiteral("sound.m4a"),
                           QStringLiteral("x' -f 'mp4' -y 'other.mp4")}));
}

TEST_F(GIFConverterTest, ARotatedMovieKeepsItsShownShape)
{
    std::optional<ConversionResult> result;
    convert(movie("rotated.mp4"), gif(QStringLiteral("rotated.gif")), 2, 10, result);

    ASSERT_TRUE(waitFor(result).isSuccess());
    // The shown size 48x64 halved. Working from the stored 64x48 would give a GIF lying on its
    // side, 32x24.
    EXPECT_EQ(QImageReader(gif(QStringLiteral("rotated.gif"))).size(), QSize(24, 32));
}

TEST_F(GIFConverterTest, ADownscaleBelowOneKeepsTheMovieSize)
{
    // Zero can't divide a size and a negative scale makes no sense, so both are expected to act
    // like 1 and leave 64x48.
    for (const int scale : {0, -2}) {
        const QString gifPath = gif(QStringLiteral("small %1.gif").arg(scale));
        std::optional<ConversionResult> result;
        convert(movie("small.mp4"), gifPath, scale, 10, result);

        ASSERT_TRUE(waitFor(result).isSuccess()) << scale;
        EXPECT_EQ(QImageReader(gifPath).size(), QSize(64, 48)) << scale;
    }
}

TEST_F(GIFConverterTest, AMovieWithoutPictureFails)
{
    // The scale decides where a bad movie is noticed. At 2 the size is needed, so reading the
    // tracks fails first, with a different kind for no picture and for no file. At 1 that reading
    // is skipped and ffmpeg itself reports the failure.
    const struct {
        const char* movie;
        int scale;
        GIFGeneratorError::Kind kind;
    } cases[] = {
        {"sound.m4a", 2, GIFGeneratorError::Kind::videoFileIsAbsent},
        {"sound.m4a", 1, GIFGeneratorError::Kind::ffmpegError},
        {"missing.mp4", 2, GIFGeneratorError::Kind::cantLoadVideoFileTracks},
        {"missing.mp4", 1, GIFGeneratorError::Kind::ffmpegError},
    };
    for (const auto& testCase : cases) {
        std::optional<ConversionResult> result;
        convert(movie(testCase.movie), gif(QStringLiteral("never.gif")), testCase.scale, 10, result);

        const ConversionResult outcome = waitFor(result);
        ASSERT_TRUE(outcome.isFailure()) << testCase.movie;
        EXPECT_EQ(outcome.error().kind(), testCase.kind) << testCase.movie << " " << testCase.scale;
        if (testCase.kind == GIFGeneratorError::Kind::ffmpegError) {
            // The fixed heading is followed by some text, so the user gets ffmpeg's reason as
            // well.
            EXPECT_GT(outcome.error().localizedDescription().size(), QStringLiteral("GIF Generator Error\n").size());
        }
    }
    // A failed conversion leaves no empty or partial GIF behind.
    EXPECT_EQ(orvel::testing::folderEntries(gifs()), QStringList());
    EXPECT_EQ(m_converter->pendingCompletionCount(), 0);
}

TEST_F(GIFConverterTest, WhenTheSecondConversionEndsFirstOnlyItsCompletionIsCalled)
{
    makeLongMovie();
    std::optional<ConversionResult> first;
    std::optional<ConversionResult> second;
    // The long conversion starts first and its id is kept, so that it can be stopped once the
    // short one has overtaken it.
    const QString firstTask = convert(movie("long.mp4"), gif(QStringLiteral("first.gif")), 1, 10, first);
    convert(movie("small.mp4"), gif(QStringLiteral("second.gif")), 1, 10, second);
    // Both completions are held as soon as convert() has returned, before the event loop turns.
    EXPECT_EQ(m_converter->pendingCompletionCount(), 2);

    EXPECT_EQ(waitFor(second).value(), QUrl::fromLocalFile(gif(QStringLiteral("second.gif"))));
    // Completions belong to their own task: the end of the second must not fill the first one's
    // result or drop it from the pending ones.
    EXPECT_FALSE(first.has_value());
    EXPECT_EQ(m_converter->pendingCompletionCount(), 1);

    // Cancelling also calls the completion, with the cancelled error, so a waiting caller is not
    // left hanging.
    m_converter->cancel(firstTask);
    EXPECT_EQ(waitFor(first).error().kind(), GIFGeneratorError::Kind::cancelled);
    EXPECT_EQ(m_converter->pendingCompletionCount(), 0);
    waitForCount(0);
    // Two tasks run side by side, then the short one ends, then the cancelled one.
    EXPECT_EQ(m_presenter->counts(), (std::vector<int>{1, 2, 1, 0}));
}

TEST_F(GIFConverterTest, ACancelledConversionEndsItsTaskAndItsCompletion)
{
    makeLongMovie();
    // Cancelled while running, and at once, perhaps before it starts.
    for (const bool waitsForProgress : {true, false}) {
        // A new presenter and converter for each round, so the counts start empty and have to be
        // exactly 1, then 0.
        const auto presenter = std::make_shared<RecordingPresenter>();
        const std::shared_ptr<GIFConverter> converter = GIFConverter::create(presenter);
        std::optional<ConversionResult> result;
        const QString taskId = converter->convert(QUrl::fromLocalFile(movie("long.mp4")),
                                                  QUrl::fromLocalFile(gif(QStringLiteral("long.gif"))), 1, 10,
                                                  [&result](const ConversionResult& outcome) { result = outcome; });
        if (waitsForProgress) {
            // Progress told at least once proves that the conversion is really running before it
            // is cancelled.
            ASSERT_TRUE(orvel::testing::processEventsUntil([&] { return !presenter->progress().empty(); },
                                                           std::chrono::seconds(30)));
        }
        converter->cancel(taskId);

        const ConversionResult outcome = waitFor(result);
        ASSERT_TRUE(outcome.isFailure());
        EXPECT_EQ(outcome.error().kind(), GIFGeneratorError::Kind::cancelled);
        EXPECT_EQ(converter->pendingCompletionCount(), 0);
        // The completion can come before the queue has told its last count, so the sequence is
        // waited for and not just compared.
        EXPECT_TRUE(orvel::testing::processEventsUntil([&] { return presenter->counts() == std::vector<int>{1, 0}; }));
        // The stopped run takes its unfinished GIF with it.
        EXPECT_TRUE(orvel::testing::processEventsUntil([] { return orvel::testing::folderEntries(gifs()).isEmpty(); }));
    }
}

} // namespace
