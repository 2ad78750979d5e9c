/*
 * Places a menu below a button.
 */
#include "app/controls/MenuUnderButton.h"

#include <QMenu>
#include <QWidget>

namespace orvel {

void MenuUnderButton::popUp(QMenu& menu, const QWidget& button)
{
    const QPoint bottomRight = button.mapToGlobal(QPoint(button.width(), button.height()));
    // With the corner at x 500, a menu 180 wide opens at 320.
    menu.popup(bottomRight - QPoint(menu.sizeHint().width(), 0));
}

} // namespace orvel
