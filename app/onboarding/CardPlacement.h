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
// Beside the captured area, on the screen that holds the area's centre (the
// main screen when none does), and never on the area while that screen has
// room: right of it with their top edges level, else left of it, else below
// or above it with their left edges level, each moved as little as needed to
// lie on the screen. An area that leaves no room has the card on its right,
// moved onto the screen.
QPoint besideArea(const QRectF& area);

} // namespace orvel::CardPlacement
