#pragma once

#include "app/core/settings/SettingsTypes.h"

#include <QImage>
#include <QSize>

namespace orvel::AnnotationToolImages {

// The tool's picture, black on transparent, drawn for the size at the pixel
// scale (the image carries the scale as its device pixel ratio). Tinted where
// it is shown.
QImage image(AnnotationMode mode, QSize size, qreal pixelScale);

} // namespace orvel::AnnotationToolImages
