#pragma once

class QPalette;
class QWidget;

namespace orvel {

// Light or dark look of the desktop. Qt 6.4 has no colour-scheme query, so the
// look is read from the palette: a dark window colour means a dark desktop.
enum class Appearance { light, dark };

Appearance appearanceOf(const QPalette& palette);
Appearance appearanceOf(const QWidget& widget);
// The look of the application's palette.
Appearance currentAppearance();

} // namespace orvel
