#pragma once

class QMenu;
class QWidget;

namespace orvel {

namespace MenuUnderButton {

// Pops the menu up under the button, their right edges in line, so that a
// button near the right edge of its window opens its menu inwards, over the
// window, rather than past that edge; Qt keeps the menu on the screen.
void popUp(QMenu& menu, const QWidget& button);

} // namespace MenuUnderButton

} // namespace orvel
