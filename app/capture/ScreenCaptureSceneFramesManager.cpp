#include "app/capture/ScreenCaptureSceneFramesManager.h"

#include "Platform/dispatch/MainQueue.h"

#include <utility>

namespace orvel {

namespace {

constexpr qreal headerGap = 8;
constexpr qreal bottomToolbarGap = 4;
constexpr qreal embeddedToolbarInset = 10;
constexpr qreal undoRedoRightInset = 10;
constexpr qreal undoRedoTopInset = 5;
constexpr qreal sizeControlInset = 5;
constexpr qreal ocrToolbarInset = 7;

} // namespace

QRectF SelectionLayout::selectionHeaderFrame() const
{
    return QRectF(selection.left(), selection.top() - headerGap - headerHeight,
                  qMax(selection.width(), headerMinimumWidth), headerHeight);
}

QRectF SelectionLayout::bottomToolbarFrame() const
{
    qreal x = selection.center().x() - bottomToolbarSize.width() / 2;
    if (x < screen.left())
        x = screen.left();
    else if (x + bottomToolbarSize.width() > screen.right())
        x = screen.right() - bottomToolbarSize.width();
    return QRectF(QPointF(x, selection.bottom() + bottomToolbarGap), bottomToolbarSize);
}

QRectF SelectionLayout::embeddedToolbarFrame() const
{
    return QRectF(QPointF(screen.right() - embeddedToolbarSize.width() - embeddedToolbarInset,
                          screen.center().y() - embeddedToolbarSize.height() / 2),
                  embeddedToolbarSize);
}

QRectF SelectionLayout::undoRedoFrame() const
{
    return QRectF(QPointF(selection.right() - undoRedoSize.width() - undoRedoRightInset,
                          selection.top() + undoRedoTopInset),
                  undoRedoSize);
}

QRectF SelectionLayout::sizeControlFrame() const
{
    return QRectF(QPointF(selection.right() - sizeControlSize.width() - sizeControlInset,
                          selection.top() + sizeControlInset),
                  sizeControlSize);
}

QRectF SelectionLayout::ocrToolbarFrame() const
{
    return QRectF(QPointF(selection.right() - ocrToolbarSize.width() - ocrToolbarInset,
                          selection.bottom() - ocrToolbarInset - ocrToolbarSize.height()),
                  ocrToolbarSize);
}

bool SelectionLayout::shouldEmbedToolbar() const
{
    return bottomToolbarFrame().bottom() > screen.bottom() || selectionHeaderFrame().top() < screen.top();
}

bool SelectionLayout::canShowUndoRedo() const
{
    return selection.width() > 2 * undoRedoSize.width() && selection.height() > 2 * undoRedoSize.height();
}

bool SelectionLayout::isInsideScreen(const QRectF& frame) const
{
    return frame.left() >= screen.left() && frame.right() <= screen.right() && frame.top() >= screen.top()
        && frame.bottom() <= screen.bottom();
}

QRectF SelectionLayout::movedInsideScreen(const QRectF& frame) const
{
    const qreal x0 = frame.left() < screen.left() ? screen.left() : frame.left();
    const qreal y0 = frame.bottom() > screen.bottom() ? screen.bottom() - frame.height() : frame.top();
    const qreal x = x0 + qMin(screen.right() - frame.right(), 0.0);
    const qreal y = y0 + qMax(screen.top() - frame.top(), 0.0);
    return QRectF(x, y, frame.width(), frame.height());
}

QRectF ScreenCaptureSceneFramesManager::mainFrame() const
{
    return m_selectedScreen ? QRectF(m_selectedScreen->geometry()) : QRectF();
}

void ScreenCaptureSceneFramesManager::setCaptureFrame(const QRectF& frame)
{
    assertMainThread("ScreenCaptureSceneFramesManager::setCaptureFrame");
    const QRectF old = std::exchange(m_captureFrame, frame);
    if (old != mainFrame())
        m_lastCaptureFrame = old;
}

bool ScreenCaptureSceneFramesManager::isFrameInsideScreen(const QRectF& frame) const
{
    return layout().isInsideScreen(frame);
}

QRectF ScreenCaptureSceneFramesManager::frameMovedInsideScreen(const QRectF& frame) const
{
    return layout().movedInsideScreen(frame);
}

} // namespace orvel
