#pragma once

class QWidget;

namespace orvel {

namespace FixedSizeWindow {

// Makes the top-level window one whose frame has a title and a close button
// and nothing to minimise or maximise it with; its kind (window or dialog)
// stays. Qt gives window managers these flags as the window's Motif hints.
// The size itself is the window's to fix, with setFixedSize, as often as its
// content changes it: window managers take resizing, and maximising with it,
// away from a window whose least and greatest sizes are the same. openbox
// keeps a minimise button on every normal window and dialog by its own rule,
// and draws the maximise button it takes away as a disabled one beside it.
// Once for each window.
void askForCloseButtonOnly(QWidget& window);

} // namespace FixedSizeWindow

} // namespace orvel
