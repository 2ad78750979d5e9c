#pragma once

#include <QColor>

class QProgressBar;

namespace orvel {

// Colours the indicator's progress with the tint colour, through its palette
// (the highlight role the style paints progress with). A later call replaces
// the tint; an invalid colour removes it and gives the indicator back the
// palette it had before it was first tinted.
void setTintColor(QProgressBar& indicator, const QColor& tintColor);

} // namespace orvel
