#pragma once

#include "app/annotationtools/knobs/KnobsOptions.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace orvel {

// The geometry of resize knobs with y growing upwards: a rectangle's (x, y) is
// its bottom-left corner. Widgets turn their frames this way up once, with
// flipped(), and back again the same way.
namespace KnobsGeometry {

// The knob centred on its side's point of the frame.
QRectF knobFrame(ResizeSide side, const QRectF& frame, const QSizeF& knobSize);

// The frame a drag of the knob by the vector proposes. Nothing is clamped: a
// side may become zero or negative, and the receiver decides.
QRectF resizedFrame(KnobsManagerMode mode, const QRectF& frame, ResizeSide side, const QPointF& vector);

// The rectangle in a container of that height with y the other way up.
QRectF flipped(const QRectF& rect, qreal containerHeight);

} // namespace KnobsGeometry

} // namespace orvel
