/*
 * Starts command lines through executeFFmpegAsync and judges each run by its return code, its
 * error text, its log lines and what it left on disk. A RunRecord collects what the run's
 * callbacks deliver, and the test's thread blocks on it until the completion has come, so results
 * and files are looked at only after the end. The fixture makes the shared input movies once and
 * gives each test an output folder of its own, which lets a test compare the whole folder listing.
 * A record has to outlive its run, because the callbacks write into it.
 */
#include "Platform/media/FFmpegCommand.h"
#include "Platform/testing/FileTestSupport.h"
#include "Platform/testing/MovieProbe.h"
#include "Platform/testing/SmallFileSystem.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>

#include <condition_variable>
#include <mutex>
#include <optional>

using namespace orvel;

namespace {

// Splits the frames in two at ten a second: s0 yields the palette p, and s1 is then drawn with it.
// The commands that are to succeed use this graph or the same one at another rate.
const QString kPaletteGraph = QStringLiteral("fps=10,split[s0][s1];[s0]palettegen[p];[s1][p]paletteuse");

// One run, waited for: its log lines and its result.
class RunRecord {
public:
    // The callbacks hold this record's address, so a test waits for the result before the record
    // goes out of scope. The returned handle may be dropped: only the cancelling test keeps it,
    // and the others still get their result.
    std::shared_ptr<FFmpegExecution> start(const QStringList& arguments)
    {
        FFmpegCallbacks callbacks;
        callbacks.log = [this](const QString& line) {
            std::lock_guard lock(m_mutex);
            m_lines << line;
            m_lineArrived.notify_all();
        };
        callbacks.completion = [this](const FFmpegExecutionResult& result) {
            std::lock_guard lock(m_mutex);
            m_result = result;
            // Notifying under the lock keeps the waiter from returning, and the test from
            // destroying the record, before notify_all is through.
            m_lineArrived.notify_all();
        };
        return executeFFmpegAsync(arguments, std::move(callbacks));
    }

    FFmpegExecutionResult waitForResult()
    {
        std::unique_lock lock(m_mutex);
        // The predicate covers a result that came before the wait began, and wake-ups for mere log
        // lines. There is no time limit, so this relies on the completion being called for failed
        // and cancelled runs too.
        m_lineArrived.wait(lock, [this] { return m_result.has_value(); });
        return *m_result;
    }

    // Waits for the first progress line, or the end when none comes.
    void waitForProgressLine()
    {
        std::unique_lock lock(m_mutex);
        m_lineArrived.wait(lock, [this] { return m_result || !progressLines().isEmpty(); });
    }

    QStringList lines()
    {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }

    // Takes no lock: waitForProgressLine calls it with m_mutex already held, and a std::mutex must
    // not be locked twice by one thread. The other caller reads it after waitForResult.
    QStringList progressLines() const { return m_lines.filter(QRegularExpression(QStringLiteral("^frame="))); }

private:
    std::mutex m_mutex;
    // Signalled for log lines and for the result alike, so each waiter checks its own condition
    // again.
    std::condition_variable m_lineArrived;
    QStringList m_lines;
    std::optional<FFmpegExecutionResult> m_result;
};

class FFmpegCommand : public ::testing::Test {
protected:
    // Runs once before the first test of the suite; the tests only read these two movies.
    static void SetUpTestSuite()
    {
        orvel::testing::makeTestPatternMovie(movie("clip.mp4"), 2);
        // The stream is copied, not encoded again: the stored frames stay 64x48 and only the
        // metadata asks for the quarter turn.
        orvel::testing::makeMovie(movie("rotated.mp4"), {QStringLiteral("-i"), movie("clip.mp4"), QStringLiteral("-c"),
                                                  QStringLiteral("copy"), QStringLiteral("-metadata:s:v:0"),
                                                  QStringLiteral("rotate=90")});
    }

    // Static because SetUpTestSuite needs it before any fixture object exists.
    static QString movie(const char* name) { return orvel::testing::homePath() + QStringLiteral("/movies/") + QLatin1String(name); }
    QString output(const char* name) const { return m_outputs + QLatin1Char('/') + QLatin1String(name); }

    // A fatal failure here keeps the test's body from running without an output folder.
    void SetUp() override { ASSERT_TRUE(m_outputFolder.isValid()); }

    // Each test's own, so that it finds only what its runs wrote.
    const QTemporaryDir m_outputFolder{orvel::testing::homePath() + QStringLiteral("/gifs-XXXXXX")};
    // Must stay declared after m_outputFolder, since members are initialised in that order and
    // this one reads the folder's path.
    const QString m_outputs = m_outputFolder.path();
};

TEST_F(FFmpegCommand, ConvertsTheMovieIntoALoopingGIFAndReplacesTheOldFile)
{
    orvel::testing::writeFile(output("clip.gif"), "an older file");
    RunRecord run;
    run.start({QStringLiteral("-i"), movie("clip.mp4"), QStringLiteral("-vf"), kPaletteGraph, QStringLiteral("-y"),
               output("clip.gif")});

    const FFmpegExecutionResult result = run.waitForResult();

    EXPECT_TRUE(result.returnCode.isValueSuccess()) << result.failStackTrace.toStdString();
    EXPECT_TRUE(result.failStackTrace.isEmpty());
    const std::optional<orvel::testing::ProbedMovie> gif = orvel::testing::probeMovie(output("clip.gif"));
    ASSERT_TRUE(gif.has_value());
    EXPECT_EQ(gif->videoCodec, QStringLiteral("gif"));
    EXPECT_EQ(gif->videoSize, QSize(64, 48));
    // Two seconds at ten frames a second make 20 frames; one more or less is accepted here, while
    // the frame rate test asks for exact counts.
    EXPECT_NEAR(gif->videoFrames, 20, 1);
    // The application extension that makes a GIF loop forever.
    EXPECT_TRUE(orvel::testing::readFile(output("clip.gif")).contains("NETSCAPE2.0"));
    // The listing is compared whole, so a temporary file left beside the GIF would fail the test
    // as well.
    EXPECT_EQ(orvel::testing::folderEntries(m_outputs), QStringList{QStringLiteral("clip.gif")});
    // The last progress line tells the end of the decoded movie.
    const QStringList progress = run.progressLines();
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_TRUE(progress.last().contains(QStringLiteral(" time=00:00:01.90 "))) << progress.last().toStdString();
}

TEST_F(FFmpegCommand, TheGIFLastsAsLongAsTheMovieAtAnyFrameRate)
{
    // The 2 s movie's last frame starts at 1.9 s and lasts until 2 s.
    const struct {
        int fps;
        // The rate times the full 2 s, such as 16 × 2 = 32. Were the movie taken to end where its
        // last frame starts, 16 a second would give only about 1.9 × 16 = 30.
        int frames;
    } cases[] = {{16, 32}, {10, 20}, {7, 14}};
    for (const auto& testCase : cases) {
        RunRecord run;
        run.start({QStringLiteral("-i"), movie("clip.mp4"), QStringLiteral("-vf"),
                   QStringLiteral("fps=%1,split[s0][s1];[s0]palettegen[p];[s1][p]paletteuse").arg(testCase.fps),
                   QStringLiteral("-y"), output("rate.gif")});

        ASSERT_TRUE(run.waitForResult().returnCode.isValueSuccess()) << testCase.fps;
        EXPECT_EQ(orvel::testing::probeMovie(output("rate.gif"))->videoFrames, testCase.frames) << testCase.fps;
    }
}

TEST_F(FFmpegCommand, TurnsARotatedMovieAsItIsShown)
{
    RunRecord run;
    run.start({QStringLiteral("-i"), movie("rotated.mp4"), QStringLiteral("-vf"), kPaletteGraph, QStringLiteral("-y"),
               output("rotated.gif")});

    ASSERT_TRUE(run.waitForResult().returnCode.isValueSuccess());
    // The 64x48 picture comes out with its sides exchanged, so the rotation was applied to the
    // pixels.
    EXPECT_EQ(orvel::testing::probeMovie(output("rotated.gif"))->videoSize, QSize(48, 64));
}

TEST_F(FFmpegCommand, AnyOtherCommandFailsWithItsReasonAndWritesNothing)
{
    const QString in = movie("clip.mp4");
    const QString out = output("out.gif");
    const struct {
        QStringList arguments;
        // A piece of the error text that tells this failure from the others.
        const char* reason;
    } cases[] = {
        {{}, "needs -i"},
        {{QStringLiteral("-i"), in}, "needs -i"},
        {{QStringLiteral("-i"), in, QStringLiteral("-vf"), kPaletteGraph, QStringLiteral("-y"), out,
          QStringLiteral("-f"), QStringLiteral("mp4")},
         "Unrecognized option '-f'"},
        {{QStringLiteral("-i"), in, QStringLiteral("-vf"), kPaletteGraph, QStringLiteral("-y"), out, output("b.gif")},
         "Unrecognized option"},
        {{QStringLiteral("-i"), in, QStringLiteral("-i"), in, QStringLiteral("-vf"), kPaletteGraph, out},
         "Option -i needs one value"},
        {{QStringLiteral("-i"), movie("missing.mp4"), QStringLiteral("-vf"), kPaletteGraph, QStringLiteral("-y"), out},
         "opening the input"},
        {{QStringLiteral("-i"), in, QStringLiteral("-vf"), QStringLiteral("fps=10,nosuchfilter"), QStringLiteral("-y"),
          out},
         "nosuchfilter"},
        {{QStringLiteral("-i"), in, QStringLiteral("-vf"), kPaletteGraph, QStringLiteral("-y"),
          m_outputs + QStringLiteral("/no folder/out.gif")},
         "Error writing"},
    };
    for (const auto& testCase : cases) {
        RunRecord run;
        run.start(testCase.arguments);
        const FFmpegExecutionResult result = run.waitForResult();

        EXPECT_TRUE(result.returnCode.isValueError()) << testCase.reason;
        EXPECT_FALSE(result.diskFull) << testCase.reason;
        EXPECT_TRUE(result.failStackTrace.contains(QLatin1String(testCase.reason)))
            << testCase.reason << ": " << result.failStackTrace.toStdString();
        // Checked after each case, so a partial file is blamed on the command that left it.
        EXPECT_EQ(orvel::testing::folderEntries(m_outputs), QStringList()) << testCase.reason;
    }
}

// A full disk is told as one, not as a failure of the device: the user has
// to free space, and trying again as it is would fail again.
TEST_F(FFmpegCommand, OnAFullDiskTheRunSaysSoAndLeavesNothing)
{
    const QString folder = output("full disk");
    const orvel::testing::SmallFileSystem disk(folder, 64);
    if (!disk.isMounted())
        GTEST_SKIP() << "no small file system: " << disk.refusal().toStdString();
    disk.fill();
    // Listed after the filling, so that whatever the filling put there is not taken for the run's
    // leftovers.
    const QStringList before = orvel::testing::folderEntries(folder);
    RunRecord run;
    run.start({QStringLiteral("-i"), movie("clip.mp4"), QStringLiteral("-vf"), kPaletteGraph, QStringLiteral("-y"),
               folder + QStringLiteral("/out.gif")});
    const FFmpegExecutionResult result = run.waitForResult();

    EXPECT_TRUE(result.returnCode.isValueError());
    EXPECT_TRUE(result.diskFull);
    EXPECT_TRUE(result.failStackTrace.contains(QLatin1String("No space left on device"))) << result.failStackTrace.toStdString();
    EXPECT_FALSE(result.failStackTrace.contains(QLatin1String("Input/output error"))) << result.failStackTrace.toStdString();
    EXPECT_EQ(orvel::testing::folderEntries(folder), before);
}

TEST_F(FFmpegCommand, WithoutOverwritingAnExistingGIFStays)
{
    orvel::testing::writeFile(output("kept.gif"), "kept");
    RunRecord run;
    // The same command as elsewhere but without -y, which is what lets a run replace an existing
    // file.
    run.start({QStringLiteral("-i"), movie("clip.mp4"), QStringLiteral("-vf"), kPaletteGraph, output("kept.gif")});

    EXPECT_TRUE(run.waitForResult().returnCode.isValueError());
    EXPECT_EQ(orvel::testing::readFile(output("kept.gif")), QByteArray("kept"));
}

TEST_F(FFmpegCommand, RunsAtOnceKeepTheirOwnErrorLines)
{
    // Held by pointer because a record contains a mutex and cannot be moved, and its callbacks
    // need its address to stay the same while the vector grows.
    std::vector<std::unique_ptr<RunRecord>> runs;
    for (int index = 0; index < 8; ++index) {
        runs.push_back(std::make_unique<RunRecord>());
        runs.back()->start({QStringLiteral("-i"), movie("clip.mp4"), QStringLiteral("-vf"),
                            QStringLiteral("fps=10,nosuchfilter%1").arg(index), QStringLiteral("-y"),
                            output("never.gif")});
    }
    // Waiting starts only once all eight runs are started, so that they can overlap.
    for (int index = 0; index < 8; ++index) {
        const QString trace = runs[index]->waitForResult().failStackTrace;
        for (int other = 0; other < 8; ++other) {
            // Run 3 must name nosuchfilter3 and none of the other seven. The closing quote ends
            // the name, so that 1 would not also match 10 if there were more runs.
            EXPECT_EQ(trace.contains(QStringLiteral("nosuchfilter%1'").arg(other)), other == index)
                << index << ": " << trace.toStdString();
        }
    }
}

TEST_F(FFmpegCommand, TheDecodersThreadsLogIntoTheirOwnRun)
{
    const QString clean = movie("h264.mp4");
    const QString damaged = movie("damaged-h264.mp4");
    // A fatal failure inside the helper would only leave the helper; this ends the test too.
    ASSERT_NO_FATAL_FAILURE(orvel::testing::makeDamagedH264Movie(clean, damaged));
    RunRecord cleanRun;
    RunRecord damagedRun;
    cleanRun.start({QStringLiteral("-i"), clean, QStringLiteral("-vf"), kPaletteGraph, QStringLiteral("-y"),
                    output("clean.gif")});
    damagedRun.start({QStringLiteral("-i"), damaged, QStringLiteral("-vf"), kPaletteGraph, QStringLiteral("-y"),
                      output("damaged.gif")});

    EXPECT_TRUE(cleanRun.waitForResult().returnCode.isValueSuccess());
    // Whether the damaged movie converts does not matter here, but its lines are complete only at
    // the end.
    damagedRun.waitForResult();

    const auto decoderLines = [](RunRecord& run) {
        // FFmpeg starts a line with the name and address of the component that logged it, here the
        // H.264 decoder.
        return run.lines().filter(QRegularExpression(QStringLiteral("^\\[h264 @")));
    };
    // Shows that the decoder did complain; without that, the clean run's empty list would prove
    // nothing.
    EXPECT_FALSE(decoderLines(damagedRun).isEmpty()) << damagedRun.lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(decoderLines(cleanRun), QStringList());
}

TEST_F(FFmpegCommand, ACancelledRunEndsWithTheCancelCodeAndLeavesNothing)
{
    const QString longMovie = movie("long.mp4");
    // Sixty seconds at 30 frames a second are 1800 frames, enough work for the cancel to arrive
    // before the end.
    orvel::testing::makeMovie(longMovie, {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                   QStringLiteral("testsrc=duration=60:size=320x240:rate=30"), QStringLiteral("-c:v"),
                                   QStringLiteral("mpeg4")});
    RunRecord run;
    const std::shared_ptr<FFmpegExecution> execution =
        run.start({QStringLiteral("-i"), longMovie, QStringLiteral("-vf"), kPaletteGraph, QStringLiteral("-y"),
                   output("long.gif")});
    // Cancels a conversion that is under way, not one still starting. Had the run ended first, the
    // wait would return too and the check for the cancel code would fail.
    run.waitForProgressLine();
    execution->cancel();

    const FFmpegExecutionResult result = run.waitForResult();

    EXPECT_EQ(result.returnCode.value, FFmpegReturnCode::cancelValue);
    EXPECT_TRUE(result.returnCode.isValueCancel());
    EXPECT_FALSE(result.returnCode.isValueError());
    EXPECT_EQ(orvel::testing::folderEntries(m_outputs), QStringList());
}

} // namespace
