#pragma once

#include <QPoint>
#include <QRect>
#include <QRectF>

namespace orvel::CardPlacement {

// The frame of the main screen; the empty rectangle without a screen.
QRect mainScreenFrame();

// A card centred on the screen.
QPoint centred(const QRect& screen);
// A step card without a captured area: centred horizontally, 91 points below
// the screen's top edge, so it always lies on the screen.
QPoint belowTop(const QRect& screen);
// Beside the captured area: the card's left edge on the area's right edge,
// their top edges level.
QPoint besideArea(const QRectF& area);
// On the area's top-left corner.
QPoint atAreaCorner(const QRectF& area);
// The origin moved as little as needed for the whole card to lie on the
// screen that holds the area's centre (the main screen when none does).
QPoint keptOnScreen(const QPoint& origin, const QRectF& area);

} // namespace orvel::CardPlacement
