/*
 * Stores the changed flags in the widget first and then gives the same set to the native window,
 * if there is one, so that both agree.
 */
#include "app/controls/WindowFlagInPlace.h"

#include <QWidget>
#include <QWindow>

namespace orvel {

void setWindowFlagInPlace(QWidget& window, Qt::WindowType flag, bool on)
{
    Qt::WindowFlags flags = window.windowFlags();
    if (flags.testFlag(flag) == on)
        return;
    flags.setFlag(flag, on);
    window.overrideWindowFlags(flags);
    if (QWindow* nativeWindow = window.windowHandle())
        nativeWindow->setFlags(flags);
}

} // namespace orvel
