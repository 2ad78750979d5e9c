#pragma once

#include <QList>

namespace orvel {

// The kinds of shared data the intake takes.
enum class ShareDataType { image, movie, fileURL };

inline const QList<ShareDataType> supportedDataTypes{ShareDataType::image, ShareDataType::movie, ShareDataType::fileURL};

} // namespace orvel
