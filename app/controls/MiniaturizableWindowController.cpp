/*
 * Sets a window's level and position, then shows it in front. Subclasses supply the window, and
 * may supply another size to centre by.
 */
#include "app/controls/MiniaturizableWindowController.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace orvel {

void MiniaturizableWindowController::showWindow(WindowLevel level, const std::optional<QRect>& frame)
{
    showWindow(level, frame, nullptr);
}

void MiniaturizableWindowController::showWindow(WindowLevel level, const std::optional<QRect>& frame, QScreen* screen)
{
    QWidget* shownWindow = window();
    if (!shownWindow)
        return;
    // Changing this flag hides a visible window, so it has to come before show().
    shownWindow->setWindowFlag(Qt::WindowStaysOnTopHint, level == WindowLevel::floating);
    if (frame) {
        shownWindow->setGeometry(*frame);
    } else {
        QScreen* target = screen ? screen : QGuiApplication::screenAt(QCursor::pos());
        // screenAt returns null when no screen holds the pointer.
        if (!target)
            target = QGuiApplication::primaryScreen();
        QRect geometry(QPoint(), sizeToCentre());
        geometry.moveCenter(target->availableGeometry().center());
        // Moves the window without resizing it, since sizeToCentre() may differ from its present
        // size.
        shownWindow->move(geometry.topLeft());
    }
    m_dockService->showInDock();
    shownWindow->show();
    shownWindow->raise();
    shownWindow->activateWindow();
}

QSize MiniaturizableWindowController::sizeToCentre()
{
    QWidget* shownWindow = window();
    return shownWindow ? shownWindow->size() : QSize();
}

} // namespace orvel
