#pragma once

#include <QFont>

namespace orvel {

// Text on the canvas is sized in canvas points: a font of size 30 has an em
// of 30 canvas units, whatever resolution the screen reports. Qt turns point
// sizes into pixels at the screen's resolution; this sizes the font for it.

// The font at the size in canvas points, for text laid out without a device
// (QFontMetricsF, QTextLayout, QPainterPath::addText).
QFont canvasFont(QFont font, qreal size);

} // namespace orvel
