#pragma once

#include "app/core/settings/SettingsTypes.h"

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QSize>

namespace orvel::AnnotationToolImages {

// The tool's picture, black on transparent, drawn for the size at the pixel
// scale (the image carries the scale as its device pixel ratio). Tinted where
// it is shown.
QImage image(AnnotationMode mode, QSize size, qreal pixelScale);

// The tool's picture as a menu entry's icon: tinted and marked as a mask. Made
// once per process for each size and tint, and shared by every menu after.
// Main thread only.
QIcon menuIcon(AnnotationMode mode, QSize size, qreal pixelScale, const QColor& tintColor);

} // namespace orvel::AnnotationToolImages
