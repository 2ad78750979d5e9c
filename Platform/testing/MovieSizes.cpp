/*
 * Makes a test movie of one plain colour by having makeMovie() run FFmpeg's generated colour
 * source through the x264 encoder.
 */
#include "Platform/testing/MovieSizes.h"

#include "Platform/testing/FileTestSupport.h"

namespace orvel::testing {

// The 3 by 5 entry gives s=3x5:r=10:d=1,format=yuv444p, ten frames whose odd sides the format
// keeps.
void makeColourMovie(const QString& path, const MovieSize& size, const QColor& colour)
{
    makeMovie(path, {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                     // The colour source makes 4:2:0 of even sides unless told the format.
                     QStringLiteral("color=c=%1:s=%2x%3:r=10:d=1,format=%4")
                         .arg(colour.name())
                         .arg(size.size.width())
                         .arg(size.size.height())
                         .arg(QLatin1String(size.pixelFormat)),
                     QStringLiteral("-c:v"), QStringLiteral("libx264")});
}

} // namespace orvel::testing
