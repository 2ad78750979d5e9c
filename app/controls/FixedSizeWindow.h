#pragma once

class QWidget;

namespace orvel {

namespace FixedSizeWindow {

// Makes the top-level window one whose frame has a title and a close button
// and nothing to minimise, maximise or resize it with, under every window
// manager; its kind (window or dialog) stays. The size itself is the
// window's to fix, with setFixedSize, as often as its content changes it.
// Once for each window.
void askForCloseButtonOnly(QWidget& window);

} // namespace FixedSizeWindow

} // namespace orvel
