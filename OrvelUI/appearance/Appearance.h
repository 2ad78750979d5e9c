#pragma once

#include <QColor>

class QPalette;
class QWidget;

namespace orvel {

// A palette is dark when its window colour is: lightness below the middle.
// A translucent window colour (a view's barely visible fill) is passed over
// for the text colour: the palette is dark when its text is light.
bool isDarkPalette(const QPalette& palette);

// The grey of secondary texts such as menu section titles for the look of the
// palette: dark grey on light backgrounds, light grey on dark ones, readable
// on the window and field colours of either.
QColor systemGrayColor(const QPalette& palette);

// Whether the widget shows a dark appearance. Widgets inherit palettes from
// their parents, so a window or ancestor with a dark palette makes all its
// children answer true. Painting that depends on it should happen in
// paintEvent: widgets repaint when their palette changes.
bool isDarkAppearance(const QWidget& view);

// Fills the widget's background with black at 1 % opacity: practically
// invisible, yet not fully transparent.
void addOnePercentColorBackground(QWidget& view);

} // namespace orvel
