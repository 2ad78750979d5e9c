// Every reader and writer of movies in this library over the sizes a library
// meets.

#include "Platform/media/MovieWriter.h"
#include "Platform/tests/media/MediaJobs.h"

#include "Platform/testing/FileTestSupport.h"
#include "Platform/testing/MovieProbe.h"
#include "Platform/testing/MovieSizes.h"

#include <QColor>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace orvel {
namespace {

using namespace std::chrono_literals;

using testing::MovieSize;

// Runs each movie size of the shared list through a trim export, a GIF conversion and the movie
// writer, and checks the files by probing them and looking at one pixel. The two H.264 paths are
// held to the size with both sides rounded down to even, or to a refusal when a side becomes zero,
// while the GIF keeps the exact size. Each test gets a fixture of its own, and with it a new
// temporary folder, so the fixed file names never meet those of another size.
class MovieSizesTest : public ::testing::TestWithParam<MovieSize> {
protected:
    QString makeRedMovie()
    {
        const QString path = m_folder.filePath(QStringLiteral("red.mp4"));
        testing::makeColourMovie(path, GetParam(), Qt::red);
        return path;
    }

    QString output(const char* name) const { return m_folder.filePath(QLatin1String(name)); }

private:
    QTemporaryDir m_folder;
};

TEST_P(MovieSizesTest, TheTrimExportAndTheGIFConversionTakeTheMovieOrSayWhyNot)
{
    const QString movie = makeRedMovie();
    const QSize size = GetParam().size;
    // A probe that fails yields a default movie here, so the comparison fails instead of reading
    // an empty optional. Stopping at a wrong source size keeps the later checks from blaming the
    // export or the conversion.
    ASSERT_EQ(testing::probeMovie(movie).value_or(testing::ProbedMovie{}).videoSize, size);

    // The export writes H.264 in 4:2:0 of the even sides: a movie with no
    // even side is refused with a reason.
    const QSize even(size.width() & ~1, size.height() & ~1);
    auto exporting = testing::startTrimExport(movie, output("trimmed.mp4"), MovieTimeRange{0.2, 0.8});
    // Waits for the export to end, so the file checks below see its final state.
    const MovieExportResult result = exporting.ended.get();
    if (even.isEmpty()) {
        EXPECT_EQ(result.status, MovieExportStatus::failed);
        EXPECT_FALSE(result.error.isEmpty());
        EXPECT_FALSE(QFile::exists(output("trimmed.mp4")));
    } else {
        ASSERT_EQ(result.status, MovieExportStatus::completed) << result.error.toStdString();
        const std::optional<testing::ProbedMovie> trimmed = testing::probeMovie(output("trimmed.mp4"));
        ASSERT_TRUE(trimmed);
        EXPECT_EQ(trimmed->videoSize, even);
        // The range from 0.2 to 0.8 lasts 0.6 seconds; the tolerance of 0.15 leaves room for cuts
        // that fall on whole frames.
        EXPECT_NEAR(trimmed->durationSeconds, 0.6, 0.15);
        const QImage trimmedFrame = testing::movieFrameAt(output("trimmed.mp4"), 0.3);
        ASSERT_FALSE(trimmedFrame.isNull());
        // The bottom right corner is where a wrong size or a padded edge would show first, while
        // the middle could still be red.
        const QColor trimmedLastPixel = trimmedFrame.pixelColor(even.width() - 1, even.height() - 1);
        EXPECT_TRUE(testing::isCloseTo(trimmedLastPixel, Qt::red)) << trimmedLastPixel.name().toStdString();
    }

    // The conversion runs for every size, also those the export has just refused, and must keep
    // odd sides as they are.
    auto conversion = testing::startGIFConversion(movie, output("red.gif"));
    const FFmpegExecutionResult gif = conversion.ended.get();
    ASSERT_TRUE(gif.returnCode.isValueSuccess()) << gif.failStackTrace.toStdString();
    const QImage firstPicture(output("red.gif"));
    ASSERT_EQ(firstPicture.size(), size);
    const QColor gifLastPixel = firstPicture.pixelColor(size.width() - 1, size.height() - 1);
    EXPECT_TRUE(testing::isCloseTo(gifLastPixel, Qt::red)) << gifLastPixel.name().toStdString();
}

// A recording of a selection this small or this large is written at its even
// size, or refused with a reason: never a crash or a broken file.
TEST_P(MovieSizesTest, TheMovieWriterWritesTheEvenSizeOrRefusesIt)
{
    const QSize given = GetParam().size;
    const QSize even(given.width() & ~1, given.height() & ~1);
    auto opened = openMovieWriter(output("recording.mp4"), VideoTrackSettings{given, 23}, std::nullopt);
    if (even.isEmpty()) {
        // The refusal may come when the writer opens or only when it finishes; either passes, as
        // long as no movie appears at the path.
        if (opened.isSuccess()) {
            const std::unique_ptr<MovieWriter> writer = std::move(opened).value();
            std::promise<Result<void, MovieWriterError>> finished;
            writer->finish(1s, [&finished](Result<void, MovieWriterError> result) { finished.set_value(std::move(result)); });
            EXPECT_TRUE(finished.get_future().get().isFailure());
        }
        EXPECT_FALSE(QFile::exists(output("recording.mp4")));
        return;
    }
    ASSERT_TRUE(opened.isSuccess()) << opened.error().detail.toStdString();
    const std::unique_ptr<MovieWriter> writer = std::move(opened).value();
    constexpr HostTime start = 1000s;
    writer->startSession(start);
    QImage picture(given, QImage::Format_RGB32);
    // The picture keeps the given, perhaps odd, size: bringing it to the even one is left to the
    // writer.
    picture.fill(Qt::blue);
    // Ten pictures 100 ms apart start at 0 to 900 ms, so the end at one second gives the last one
    // its full time.
    for (int index = 0; index < 10; ++index) {
        while (!writer->isReadyForMoreVideo())
            std::this_thread::sleep_for(1ms);
        writer->appendVideo({picture, start + index * 100ms});
    }
    std::promise<Result<void, MovieWriterError>> finished;
    // The callback holds the promise by reference, so the wait on its future must come before the
    // promise goes out of scope.
    writer->finish(start + 1s, [&finished](Result<void, MovieWriterError> result) { finished.set_value(std::move(result)); });
    const Result<void, MovieWriterError> result = finished.get_future().get();
    ASSERT_TRUE(result.isSuccess()) << result.error().detail.toStdString();
    const std::optional<testing::ProbedMovie> movie = testing::probeMovie(output("recording.mp4"));
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->videoSize, even);
    const QImage frame = testing::movieFrameAt(output("recording.mp4"), 0.5);
    ASSERT_FALSE(frame.isNull());
    const QColor lastPixel = frame.pixelColor(even.width() - 1, even.height() - 1);
    EXPECT_TRUE(testing::isCloseTo(lastPixel, Qt::blue)) << lastPixel.name().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Sizes, MovieSizesTest, ::testing::ValuesIn(testing::kMovieSizes),
                         testing::movieSizeName<::testing::TestParamInfo<MovieSize>>);

} // namespace
} // namespace orvel
