// A file in the library named like a movie may be a list that FFmpeg would
// follow to the network or to other files: the trim export and the GIF
// conversion read it as no movie and follow nothing.

#include "Platform/tests/media/MediaJobs.h"

#include "Platform/testing/DisguisedMovies.h"
#include "Platform/testing/FileTestSupport.h"
#include "Platform/testing/LoopbackHttpServer.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvel {
namespace {

using namespace std::chrono_literals;
using testing::served;

TEST(DisguisedMovies, AreNoMoviesToTheTrimExportOrTheGIFConversionAndLeadNowhere)
{
    testing::LoopbackHttpServer server;
    QTemporaryDir folder;
    const QString realMovie = folder.filePath(QStringLiteral("real.mp4"));
    testing::makeTestPatternMovie(realMovie, 1);

    for (const testing::DisguisedMovie& disguised : testing::disguisedMovies(server.baseURL(), realMovie)) {
        SCOPED_TRACE(disguised.name);
        const QString movie = folder.filePath(QLatin1String(disguised.name) + QStringLiteral(".mp4"));
        testing::writeFile(movie, disguised.contents);

        auto exporting = testing::startTrimExport(movie, folder.filePath(QStringLiteral("trimmed.mp4")),
                                                               MovieTimeRange{0, 0.5});
        EXPECT_EQ(served(std::move(exporting.ended)).status, MovieExportStatus::failed);

        auto conversion = testing::startGIFConversion(movie, folder.filePath(QStringLiteral("converted.gif")));
        const FFmpegExecutionResult result = served(std::move(conversion.ended));
        EXPECT_TRUE(result.returnCode.isValueError());
        EXPECT_FALSE(result.failStackTrace.isEmpty());

        EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("trimmed.mp4"))));
        EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("converted.gif"))));
    }
    testing::processEventsFor(200ms);
    EXPECT_EQ(server.startedRequestCount(), 0);
}

} // namespace
} // namespace orvel
