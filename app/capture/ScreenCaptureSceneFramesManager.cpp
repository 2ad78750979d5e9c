#include "app/capture/ScreenCaptureSceneFramesManager.h"

#include "app/core/system/StatusItemPlaceService.h"

#include "Platform/container/ServiceContainer.h"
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
// Between two controls beside each other.
constexpr qreal controlsGap = 4;

bool lies(const QRectF& frame, const QRectF& area)
{
    return frame.left() >= area.left() && frame.right() <= area.right() && frame.top() >= area.top()
        && frame.bottom() <= area.bottom();
}

} // namespace

QRectF SelectionLayout::selectionHeaderFrame() const
{
    const QSizeF size(qMax(selection.width(), headerMinimumWidth), headerHeight);
    const QRectF above(QPointF(selection.left(), selection.top() - headerGap - headerHeight), size);
    if (fitsControl(above))
        return above;
    const QRectF below(QPointF(selection.left(), selection.bottom() + headerGap), size);
    if (fitsControl(below))
        return below;
    const qreal besideSizeControl = sizeControlSize.width() + 3 * sizeControlInset;
    return keptInside(QRectF(selection.left() + sizeControlInset, selection.top() + sizeControlInset,
                             qMax(selection.width() - besideSizeControl, headerMinimumWidth), headerHeight));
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
    const QRectF beside(QPointF(selection.right() + sizeControlInset, selection.top()), sizeControlSize);
    if (fitsControl(beside))
        return beside;
    return keptInside(QRectF(QPointF(selection.right() - sizeControlSize.width() - sizeControlInset,
                                     selection.top() + sizeControlInset),
                             sizeControlSize));
}

QRectF SelectionLayout::ocrToolbarFrame() const
{
    const QRectF sizeControl = sizeControlFrame();
    QRectF beside(QPointF(selection.right() + ocrToolbarInset, selection.bottom() - ocrToolbarSize.height()),
                  ocrToolbarSize);
    if (beside.left() < sizeControl.right() + controlsGap)
        beside.moveTop(qMax(beside.top(), sizeControl.bottom() + controlsGap));
    if (fitsControl(beside))
        return beside;
    QRectF inside(QPointF(selection.right() - ocrToolbarSize.width() - ocrToolbarInset,
                          selection.bottom() - ocrToolbarInset - ocrToolbarSize.height()),
                  ocrToolbarSize);
    if (inside.intersects(sizeControl.adjusted(-controlsGap, -controlsGap, controlsGap, controlsGap)))
        inside.moveRight(sizeControl.left() - controlsGap);
    return keptInside(inside);
}

bool SelectionLayout::shouldEmbedToolbar() const
{
    const QRectF area = freeArea();
    const qreal headerTop = selection.top() - headerGap - headerHeight;
    return selection.bottom() + bottomToolbarGap + bottomToolbarSize.height() > area.bottom() || headerTop < area.top();
}

bool SelectionLayout::fitsControl(const QRectF& frame) const
{
    return lies(frame, freeArea()) && !frame.intersects(statusItem)
        && !(shouldEmbedToolbar() && frame.intersects(embeddedToolbarFrame()));
}

QRectF SelectionLayout::keptInside(const QRectF& frame) const
{
    QRectF kept = SelectionLayout{selection, freeArea()}.movedInsideScreen(frame);
    if (!kept.intersects(statusItem))
        return kept;
    if (statusItem.center().y() < screen.center().y())
        kept.moveTop(statusItem.bottom() + controlsGap);
    else
        kept.moveBottom(statusItem.top() - controlsGap);
    return kept;
}

bool SelectionLayout::canShowUndoRedo() const
{
    return selection.width() > 2 * undoRedoSize.width() && selection.height() > 2 * undoRedoSize.height();
}

bool SelectionLayout::isInsideScreen(const QRectF& frame) const
{
    return lies(frame, screen);
}

QRectF SelectionLayout::movedInsideScreen(const QRectF& frame) const
{
    const qreal x0 = frame.left() < screen.left() ? screen.left() : frame.left();
    const qreal y0 = frame.bottom() > screen.bottom() ? screen.bottom() - frame.height() : frame.top();
    const qreal x = x0 + qMin(screen.right() - frame.right(), 0.0);
    const qreal y = y0 + qMax(screen.top() - frame.top(), 0.0);
    return QRectF(x, y, frame.width(), frame.height());
}

SelectionLayout ScreenCaptureSceneFramesManager::layout() const
{
    ServiceContainer& container = ServiceContainer::shared();
    const QString statusItemPlace = QStringLiteral("statusItemPlaceService");
    const QRect statusItem = container.isRegistered(statusItemPlace)
        ? container.resolve<StatusItemPlaceService>(statusItemPlace)->statusItemGeometry()
        : QRect();
    return {m_captureFrame, mainFrame(), m_selectedScreen ? QRectF(m_selectedScreen->availableGeometry()) : QRectF(),
            QRectF(statusItem)};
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
