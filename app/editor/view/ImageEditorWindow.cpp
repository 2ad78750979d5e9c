#include "app/editor/view/ImageEditorWindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

namespace orvel {

ImageEditorWindow::ImageEditorWindow(const QRect& contentRect, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(contentRect);
}

void ImageEditorWindow::setFloating(bool floating)
{
    if (floating == isFloating())
        return;
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, floating);
    // A change of flags hides a top-level window.
    if (shown)
        show();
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
    QWindow* handle = windowHandle();
    if (handle && handle->startSystemMove())
        return;
    // No window manager to move it: follow the pointer ourselves.
    m_handDrag = globalPressPosition - frameGeometry().topLeft();
    qApp->installEventFilter(this);
}

bool ImageEditorWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (m_handDrag) {
        if (event->type() == QEvent::MouseMove) {
            move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - *m_handDrag);
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            endHandDrag();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ImageEditorWindow::endHandDrag()
{
    m_handDrag.reset();
    qApp->removeEventFilter(this);
}

} // namespace orvel
