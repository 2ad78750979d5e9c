// The encoding module leaves the process once nothing of it runs, and comes
// back for the next recording, conversion or export.

#include "Platform/tests/media/MediaJobs.h"

#include "Platform/media/MediaEncodingModule.h"
#include "Platform/media/MovieWriter.h"
#include "Platform/testing/MovieProbe.h"
#include "Platform/testing/ResidentPages.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace orvel {
namespace {

using namespace std::chrono_literals;
using testing::served;

constexpr HostTime kSessionStart = 1000s;
constexpr QSize kSize(64, 48);

// A second of a grey picture, written while the main thread looks for the
// module unused.
Result<void, MovieWriterError> writeMovie(const QString& path)
{
    auto opened = openMovieWriter(path, VideoTrackSettings{kSize, 23}, std::nullopt);
    if (opened.isFailure())
        return Result<void, MovieWriterError>::failure(opened.error());
    const std::unique_ptr<MovieWriter> writer = std::move(opened).value();
    writer->startSession(kSessionStart);
    QImage picture(kSize, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    for (int index = 0; index < 30; ++index) {
        testing::processEventsUntil([&] { return writer->isReadyForMoreVideo(); });
        writer->appendVideo({picture, kSessionStart + index * (std::chrono::nanoseconds(1s) / 30)});
    }
    std::promise<Result<void, MovieWriterError>> done;
    writer->finish(kSessionStart + 1s, [&](Result<void, MovieWriterError> result) { done.set_value(std::move(result)); });
    return served(done.get_future());
}

// Each round loads the module again after the last one unloaded it; a thread
// of the module still at work when it went would crash the test.
TEST(MediaEncodingModuleTest, WritesConvertsAndExportsAgainOnceUnloadedWhenUnused)
{
    LoadableModule& module = MediaEncodingModule::module();
    module.unloadWhenUnused(60ms, MediaEncodingModule::liveObjects);
    QTemporaryDir folder;
    for (const QString& round : {QStringLiteral("first"), QStringLiteral("second")}) {
        SCOPED_TRACE(round.toStdString());
        const QString movie = folder.filePath(round + QStringLiteral(".mp4"));
        const QString gif = folder.filePath(round + QStringLiteral(".gif"));
        const QString trimmed = folder.filePath(round + QStringLiteral(" trimmed.mp4"));

        const Result<void, MovieWriterError> written = writeMovie(movie);
        ASSERT_TRUE(written.isSuccess()) << written.error().detail.toStdString();
        const FFmpegExecutionResult converted = served(testing::startGIFConversion(movie, gif).ended);
        EXPECT_TRUE(converted.returnCode.isValueSuccess()) << converted.failStackTrace.toStdString();
        const MovieExportResult exported = served(testing::startTrimExport(movie, trimmed, {0.2, 0.8}).ended);
        EXPECT_EQ(exported.status, MovieExportStatus::completed) << exported.error.toStdString();

        EXPECT_EQ(QImage(gif).size(), kSize);
        const std::optional<testing::ProbedMovie> probed = testing::probeMovie(trimmed);
        ASSERT_TRUE(probed);
        EXPECT_EQ(probed->videoSize, kSize);
        EXPECT_TRUE(testing::processEventsUntil([&] { return !module.isLoaded(); }, 10s));
        EXPECT_FALSE(testing::isLibraryLoaded(QString::fromLatin1(MediaEncodingModule::fileName)));
    }
}

} // namespace
} // namespace orvel
