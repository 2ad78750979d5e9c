#include "app/controls/SceneOverlay.h"

#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace orvel::SceneOverlay {

namespace {

QPointer<QWidget>& shownOverlay()
{
    static QPointer<QWidget> overlay;
    return overlay;
}

} // namespace

void setCurrent(QWidget* overlay)
{
    shownOverlay() = overlay;
}

QWidget* current()
{
    QWidget* overlay = shownOverlay();
    return overlay && overlay->isVisible() ? overlay : nullptr;
}

void belongTo(QWidget* window, QWidget* overlay)
{
    if (!overlay || window == overlay)
        return;
    window->winId();
    overlay->winId();
    window->windowHandle()->setTransientParent(overlay->windowHandle());
}

} // namespace orvel::SceneOverlay
