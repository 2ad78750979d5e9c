/*
 * A frameless top-level window that hands its keys and left presses to two callbacks and can be
 * made to follow the pointer. A drag goes through stages kept in three fields: a press position
 * waiting for enough travel, then either a move run by the window manager or an offset for moving
 * by hand. While a drag lasts the window filters the events of the whole application, and endDrag
 * clears the stages and the filter together.
 */
#include "app/editor/view/ImageEditorWindow.h"

#include "app/editor/view/ImageEditorWindowEdges.h"

#include "app/controls/WindowFlagInPlace.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

namespace orvel {

namespace {

bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
        return true;
    default:
        return false;
    }
}

} // namespace

ImageEditorWindow::ImageEditorWindow(const QRect& contentRect, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_edges(new ImageEditorWindowEdges(*this))
{
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(contentRect);
    // The first size also sets the proportions: 800 by 400 makes resizes by the edges keep 2 to 1
    // until another ratio is set.
    setAspectRatio(QSizeF(contentRect.size()));
}

void ImageEditorWindow::setAspectRatio(const QSizeF& aspectRatio)
{
    m_edges->setAspectRatio(aspectRatio);
}

void ImageEditorWindow::setFloating(bool floating)
{
    setWindowFlagInPlace(*this, Qt::WindowStaysOnTopHint, floating);
}

void ImageEditorWindow::keyPressEvent(QKeyEvent* event)
{
    // Every key belongs to the editor: nothing is passed on.
    if (keyDownHandler)
        keyDownHandler(event);
    event->accept();
}

void ImageEditorWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !mouseDownHandler) {
        QWidget::mousePressEvent(event);
        return;
    }
    mouseDownHandler(event);
}

void ImageEditorWindow::performWindowDrag(QPoint globalPressPosition)
{
    // Drops a drag still under way, so that no old offset or window manager flag carries over into
    // the new one.
    endDrag();
    m_pressPosition = globalPressPosition;
    // On the application, because pointer moves go to the widget that took the press, which may be
    // a child of this window.
    qApp->installEventFilter(this);
}

bool ImageEditorWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (m_movedByWindowManager) {
        // The window manager holds the pointer and the keyboard while it
        // moves the window: input reaching the application again means the
        // move is over.
        if (isInput(event->type()))
            endDrag();
        // The event that ended the move still reaches its own widget.
        return false;
    }
    if (m_pressPosition || m_handDrag) {
        if (event->type() == QEvent::MouseMove) {
            const auto* move = static_cast<QMouseEvent*>(event);
            // A move without the left button means the release went unseen; ending here keeps the
            // window from sticking to the pointer.
            if (!move->buttons().testFlag(Qt::LeftButton))
                endDrag();
            else
                followPointer(move->globalPosition().toPoint());
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            endDrag();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ImageEditorWindow::followPointer(QPoint globalPosition)
{
    if (m_pressPosition) {
        // Both axes are added up: with a drag distance of 10, a travel of 6 and 3 still waits,
        // while 6 and 4 starts the move.
        if ((globalPosition - *m_pressPosition).manhattanLength() < QApplication::startDragDistance())
            return;
        // Emptying the field ends the waiting stage, so later moves skip the distance check.
        const QPoint pressPosition = *std::exchange(m_pressPosition, std::nullopt);
        QWindow* handle = windowHandle();
        if (handle && handle->startSystemMove()) {
            m_movedByWindowManager = true;
            return;
        }
        // No window manager to move it: follow the pointer ourselves.
        m_handDrag = pressPosition - frameGeometry().topLeft();
    }
    // A press at (500, 300) on a window at (400, 250) gives the offset (100, 50); the pointer at
    // (520, 310) then puts the window at (420, 260).
    move(globalPosition - *m_handDrag);
}

void ImageEditorWindow::endDrag()
{
    m_pressPosition.reset();
    m_handDrag.reset();
    m_movedByWindowManager = false;
    qApp->removeEventFilter(this);
}

void ImageEditorWindow::changeEvent(QEvent* event)
{
    // Activation coming back ends the window manager's move even if no input has arrived yet.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_movedByWindowManager)
        endDrag();
    QWidget::changeEvent(event);
}

} // namespace orvel
