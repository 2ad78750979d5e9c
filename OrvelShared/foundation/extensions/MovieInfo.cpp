/*
 * Works out a track's shown size and passes file reading on to the decoding module.
 */
#include "OrvelShared/foundation/extensions/MovieInfo.h"

#include "OrvelShared/foundation/extensions/MovieDecoding.h"

namespace orvel {

QSize MovieTrack::displayedSize() const
{
    // Mapping a rectangle keeps the size positive whichever way the picture turns: 1920x1080
    // turned by 90 degrees gives 1080x1920.
    return preferredTransform.mapRect(QRectF(QPointF(), QSizeF(naturalSize))).size().toSize();
}

std::optional<MovieInfo> MovieInfo::read(const QString& filePath)
{
    return MovieDecoding::readInfo(filePath);
}

} // namespace orvel
