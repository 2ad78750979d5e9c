#pragma once

#include "Platform/core/Result.h"

#include <QImage>
#include <QString>

namespace orvel {

enum class ResizeProcessorError {
    // The picture to resize is null.
    cantGetCGImageFromNSImage,
    // The new size has an empty side, or no memory holds it.
    cantInstantiateContextForResizing,
};

QString localizedDescription(ResizeProcessorError error);

// Scales a picture to a pixel size, stretched to fill it, with smooth
// interpolation. Keeps no state.
class ResizeProcessor {
public:
    Result<QImage, ResizeProcessorError> resize(const QImage& image, int width, int height) const;
};

} // namespace orvel
