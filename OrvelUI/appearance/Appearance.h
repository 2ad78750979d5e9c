#pragma once

#include <QColor>

class QPalette;
class QWidget;

namespace orvel {

// The grey of secondary texts such as menu section titles; it reads on light
// and dark backgrounds alike.
inline constexpr QColor systemGrayColor{142, 142, 147};

// A palette is dark when its window colour is: lightness below the middle.
bool isDarkPalette(const QPalette& palette);

// Whether the widget shows a dark appearance. Widgets inherit palettes from
// their parents, so a window or ancestor with a dark palette makes all its
// children answer true. Painting that depends on it should happen in
// paintEvent: widgets repaint when their palette changes.
bool isDarkAppearance(const QWidget& view);

// Fills the widget's background with black at 1 % opacity: practically
// invisible, yet not fully transparent.
void addOnePercentColorBackground(QWidget& view);

} // namespace orvel
