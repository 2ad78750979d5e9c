#pragma once

#include <Qt>

class QWidget;

namespace orvel {

// Turns one flag of a window on or off on its native window as it stands.
// Through the widget (setWindowFlag) a change of flags hides the window, can
// give it a new native window and shows it again on top of the others: the
// windows made transient for the old one lose it, and the window manager
// manages the window anew. A window not made yet takes the flag when it is.
void setWindowFlagInPlace(QWidget& window, Qt::WindowType flag, bool on);

} // namespace orvel
