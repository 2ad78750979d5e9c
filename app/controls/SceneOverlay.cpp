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

QList<QPointer<QWidget>>& belonging()
{
    static QList<QPointer<QWidget>> windows;
    return windows;
}

} // namespace

void setCurrent(QWidget* overlay)
{
    if (shownOverlay() != overlay)
        belonging().clear();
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
    belonging().removeIf([window](const QPointer<QWidget>& kept) { return kept.isNull() || kept == window; });
    if (overlay == shownOverlay())
        belonging().append(window);
}

QList<QWidget*> belongingWindows()
{
    QList<QWidget*> windows;
    for (const QPointer<QWidget>& window : std::as_const(belonging())) {
        if (window)
            windows.append(window);
    }
    return windows;
}

} // namespace orvel::SceneOverlay
