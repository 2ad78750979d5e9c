/*
 * Rewrites a window's flags, leaving its type bits alone.
 */
#include "app/controls/FixedSizeWindow.h"

#include <QWidget>

namespace orvel {

void FixedSizeWindow::askForCloseButtonOnly(QWidget& window)
{
    constexpr Qt::WindowFlags otherButtons
        = Qt::WindowMinMaxButtonsHint | Qt::WindowSystemMenuHint | Qt::WindowContextHelpButtonHint;
    // setWindowFlags hides a window that is showing, so this belongs before show().
    window.setWindowFlags((window.windowFlags() & ~otherButtons) | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint);
}

} // namespace orvel
