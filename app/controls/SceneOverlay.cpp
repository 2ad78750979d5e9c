/*
 * Remembers the overlay and an ordered list of windows tied to it, both through guarded pointers
 * that turn null when a widget dies. belongTo() ties a window by making it a transient of the
 * overlay, and DialogsBelong calls it for dialogs as they are shown.
 */
#include "app/controls/SceneOverlay.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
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
    // Setting the same overlay again keeps its windows; another one starts with an empty list.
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
    // winId() forces the native windows into being; before that windowHandle() may be null.
    window->winId();
    overlay->winId();
    window->windowHandle()->setTransientParent(overlay->windowHandle());
    // Clears out dead entries and the window's own earlier one, so a window tied twice is listed
    // once, at the end.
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

DialogsBelong::DialogsBelong(QWidget* overlay) : m_overlay(overlay)
{
    qApp->installEventFilter(this);
}

DialogsBelong::~DialogsBelong()
{
    qApp->removeEventFilter(this);
}

bool DialogsBelong::eventFilter(QObject* watched, QEvent* event)
{
    // A widget hears of its showing before its window maps, which is when
    // the window manager reads whom it belongs to.
    if (event->type() == QEvent::Show && m_overlay) {
        if (auto* dialog = qobject_cast<QDialog*>(watched); dialog && dialog->isWindow())
            belongTo(dialog, m_overlay);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace orvel::SceneOverlay
