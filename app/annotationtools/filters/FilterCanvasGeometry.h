#pragma once

#include "app/annotationtools/filters/FilterModel.h"

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>
#include <vector>

namespace orvel {

// The arithmetic of a decoration, in whole pixels of the image's bitmap.
namespace FilterCanvasGeometry {

// The widest and tallest canvas a decoration may have; QPainter's raster
// engine draws reliably within it.
inline constexpr int maximumCanvasSide = 32767;

// The canvas after the padding steps, in order; none when a step leaves a side
// that is not positive, too large, or not a number.
std::optional<QSize> canvasSize(QSize imageSize, const std::vector<FiltersRendererInput::Padding>& paddings);

// The image centred on the canvas on whole pixels: an odd difference between
// the sides puts the centre between pixels, and the rectangle then takes the
// whole pixels it touches, one more than the image has. Centring treats y the
// same either way up, so the rectangle is the same in y-down rows.
QRect imageRect(QSize canvasSize, QSize imageSize);

// The radius of the image's corners, in whole pixels; 0 for square corners.
int cornerRadius(const std::optional<FiltersRendererInput::CornerRadius>& radius, const QRect& imageRect);

// A shadow in whole pixels: its offset (y upwards), its blur radius and its colour.
struct ShadowPixels {
    QPoint offset;
    int blur = 0;
    QColor color;

    bool operator==(const ShadowPixels&) const = default;
};

// The default shadow colour: black at one third.
QColor defaultShadowColor();

ShadowPixels shadowPixels(const FiltersRendererInput::Shadow& shadow, const QRect& imageRect);

} // namespace FilterCanvasGeometry

} // namespace orvel
