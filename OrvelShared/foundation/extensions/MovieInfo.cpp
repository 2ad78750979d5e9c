#include "OrvelShared/foundation/extensions/MovieInfo.h"

#include "OrvelShared/foundation/extensions/MovieDecoding.h"

namespace orvel {

std::optional<MovieInfo> MovieInfo::read(const QString& filePath)
{
    return MovieDecoding::readInfo(filePath);
}

} // namespace orvel
