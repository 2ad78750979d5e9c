/*
 * Works out where the controls around a selection go, so that they stay in the free area and off
 * each other and the tray icon. Nothing is stored: each frame is computed anew from the layout's
 * values, and they build on each other in one direction, from toolbar and tray icon to size
 * control, OCR toolbar, header and undo/redo. A frame that asked for a later one would recurse
 * without end. The frames manager keeps the capture frame and builds a layout from it on request.
 * In these coordinates y grows downwards.
 */
#include "app/capture/ScreenCaptureSceneFramesManager.h"

#include "app/core/system/StatusItemPlaceService.h"

#include "Platform/container/ServiceContainer.h"
#include "Platform/dispatch/MainQueue.h"

#include <algorithm>
#include <array>
#include <utility>

namespace orvel {

namespace {

constexpr qreal headerGap = 8;
constexpr qreal bottomToolbarGap = 4;
constexpr qreal embeddedToolbarInset = 10;
// Serves on both sides of the selection's edge, as the gap to a size control beside it and as the
// margin of one inside it; the OCR toolbar's inset below does the same.
constexpr qreal sizeControlInset = 5;
constexpr qreal ocrToolbarInset = 7;
// Between two controls beside each other.
constexpr qreal controlsGap = 4;

// How many places a control that fits nowhere planned tries on its way to one that fits.
constexpr int mostPlacesTried = 256;

bool lies(const QRectF& frame, const QRectF& area)
{
    // Shared edges count as inside, so a frame that fills the area exactly lies in it.
    return frame.left() >= area.left() && frame.right() <= area.right() && frame.top() >= area.top()
        && frame.bottom() <= area.bottom();
}

// The frame moved straight out from under the obstacle: above, below, left
// and right of it, a gap away.
std::array<QRectF, 4> besideObstacle(const QRectF& frame, const QRectF& obstacle)
{
    // An obstacle with its top at 100 and a frame with its bottom at 120 give a move of 100 - 4 -
    // 120 = -24, which puts the bottom at 96, the gap of 4 above the obstacle.
    return {frame.translated(0, obstacle.top() - controlsGap - frame.bottom()),
            frame.translated(0, obstacle.bottom() + controlsGap - frame.top()),
            frame.translated(obstacle.left() - controlsGap - frame.right(), 0),
            frame.translated(obstacle.right() + controlsGap - frame.left(), 0)};
}

qreal distance(const QRectF& from, const QRectF& to)
{
    // Comparing the top left corners is enough, because the search moves frames without resizing
    // them.
    return (to.topLeft() - from.topLeft()).manhattanLength();
}

} // namespace

QRectF SelectionLayout::selectionHeaderFrame() const
{
    const QSizeF size(qMax(selection.width(), headerMinimumWidth), headerHeight);
    const QRectF above(QPointF(selection.left(), selection.top() - headerGap - headerHeight), size);
    const QRectF below(QPointF(selection.left(), selection.bottom() + headerGap), size);
    // Three insets: left of the header, between it and the size control, and right of that
    // control. With a selection 400 wide and a control 80 wide the header gets 305, from 5 to 310,
    // and the control stands from 315 to 395.
    const qreal besideSizeControl = sizeControlSize.width() + 3 * sizeControlInset;
    const QRectF inside(selection.left() + sizeControlInset, selection.top() + sizeControlInset,
                        qMax(selection.width() - besideSizeControl, headerMinimumWidth), headerHeight);
    // Over a selection narrower than the header, its end with the pin may
    // reach the size control beside it: then it ends where the selection does.
    const QPointF endingWithSelection(selection.right() - size.width() - selection.left(), 0);
    std::vector<QRectF> obstacles = toolbarsAndTrayIcon();
    obstacles.push_back(sizeControlFrame());
    obstacles.push_back(ocrToolbarFrame());
    // The order is the preference. For a selection at least as wide as the header's minimum the
    // shift is 0, and the shifted places merely repeat the others.
    return firstFitting({above, above.translated(endingWithSelection), below, below.translated(endingWithSelection),
                         inside},
                        obstacles);
}

QRectF SelectionLayout::bottomToolbarFrame() const
{
    // Centred under the selection, then kept between the screen's sides. On a screen from 0 to
    // 1000, a toolbar 300 wide under a centre of 950 would start at 800 and end at 1100, so it
    // starts at 700. The height is not checked here; shouldEmbedToolbar does that.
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
    const QSizeF size = undoRedoSize;
    const QRectF sizeControl = sizeControlFrame();
    const QRectF belowSizeControl(QPointF(sizeControl.left(), sizeControl.bottom() + controlsGap), size);
    const QRectF leftOfTop(QPointF(selection.left() - controlsGap - size.width(), selection.top()), size);
    const QRectF belowRightEnd(QPointF(selection.right() - size.width(), selection.bottom() + controlsGap), size);
    const QRectF aboveRightEnd(QPointF(belowRightEnd.left(), selection.top() - controlsGap - size.height()), size);
    // Over a selection that leaves no room around it, above the toolbar standing in it.
    const QRectF embeddedToolbar = embeddedToolbarFrame();
    const QRectF overEmbeddedToolbar(
        QPointF(embeddedToolbar.center().x() - size.width() / 2, embeddedToolbar.top() - controlsGap - size.height()),
        size);
    std::vector<QRectF> obstacles = toolbarsAndTrayIcon();
    // The selection itself is an obstacle here, unlike for the header, the size control and the
    // OCR toolbar, which have a planned place inside it.
    obstacles.push_back(selection);
    obstacles.push_back(sizeControl);
    obstacles.push_back(ocrToolbarFrame());
    obstacles.push_back(selectionHeaderFrame());
    // Without an embedded toolbar the last entry repeats belowRightEnd. It matters even then,
    // because firstFitting starts its search from the last place.
    return firstFitting({belowSizeControl, leftOfTop, belowRightEnd, aboveRightEnd,
                         shouldEmbedToolbar() ? overEmbeddedToolbar : belowRightEnd},
                        obstacles);
}

QRectF SelectionLayout::sizeControlFrame() const
{
    const QRectF beside(QPointF(selection.right() + sizeControlInset, selection.top()), sizeControlSize);
    // Beside a selection lower than the control, level with its bottom, above the bottom toolbar.
    const QRectF besideLow(QPointF(beside.left(), selection.bottom() - sizeControlSize.height()), sizeControlSize);
    const QRectF inside(QPointF(selection.right() - sizeControlSize.width() - sizeControlInset,
                                selection.top() + sizeControlInset),
                        sizeControlSize);
    // Looks only at the toolbar and the tray icon. The other controls give way to this one, so
    // their frames must not be asked for here.
    return firstFitting({beside, besideLow, inside}, toolbarsAndTrayIcon());
}

QRectF SelectionLayout::ocrToolbarFrame() const
{
    const QRectF sizeControl = sizeControlFrame();
    QRectF beside(QPointF(selection.right() + ocrToolbarInset, selection.bottom() - ocrToolbarSize.height()),
                  ocrToolbarSize);
    // Too close to the size control's column, the toolbar is pushed below it. With the control
    // ending at 130 and the toolbar's top at 120, the top becomes 134; one already lower stays
    // where it is.
    if (beside.left() < sizeControl.right() + controlsGap)
        beside.moveTop(qMax(beside.top(), sizeControl.bottom() + controlsGap));
    const QRectF aboveSizeControl(
        QPointF(beside.left(), sizeControl.top() - controlsGap - ocrToolbarSize.height()), ocrToolbarSize);
    QRectF inside(QPointF(selection.right() - ocrToolbarSize.width() - ocrToolbarInset,
                          selection.bottom() - ocrToolbarInset - ocrToolbarSize.height()),
                  ocrToolbarSize);
    // The control is grown by the gap on each side, so that a toolbar merely too near it is moved
    // to its left as well.
    if (inside.intersects(sizeControl.adjusted(-controlsGap, -controlsGap, controlsGap, controlsGap)))
        inside.moveRight(sizeControl.left() - controlsGap);
    std::vector<QRectF> places{beside};
    // Only over a size control that is itself beside the selection.
    if (!sizeControl.intersects(selection))
        places.push_back(aboveSizeControl);
    // Kept last, as the search for a free place starts from here when none of the planned ones
    // fits.
    places.push_back(inside);
    std::vector<QRectF> obstacles = toolbarsAndTrayIcon();
    obstacles.push_back(sizeControl);
    if (!typedText.isEmpty())
        obstacles.push_back(typedText);
    return firstFitting(places, obstacles);
}

bool SelectionLayout::shouldEmbedToolbar() const
{
    const QRectF area = freeArea();
    const qreal headerTop = selection.top() - headerGap - headerHeight;
    // The toolbar is embedded when there is no room for it below or none for the header above. In
    // an area ending at 1000, a toolbar 40 high under a selection ending at 960 would reach 1004,
    // so it is embedded.
    return selection.bottom() + bottomToolbarGap + bottomToolbarSize.height() > area.bottom() || headerTop < area.top();
}

std::vector<QRectF> SelectionLayout::toolbarsAndTrayIcon() const
{
    // Just the one of the two toolbar places in use counts, so the other stays free for controls.
    std::vector<QRectF> obstacles{shouldEmbedToolbar() ? embeddedToolbarFrame() : bottomToolbarFrame()};
    if (!statusItem.isEmpty())
        obstacles.push_back(statusItem);
    return obstacles;
}

bool SelectionLayout::fits(const QRectF& frame, const std::vector<QRectF>& obstacles) const
{
    // QRectF::intersects does not count touching edges, so frames standing flush still fit; the
    // gaps come from how the places are computed.
    return lies(frame, freeArea())
        && std::ranges::none_of(obstacles, [&](const QRectF& obstacle) { return frame.intersects(obstacle); });
}

QRectF SelectionLayout::firstFitting(const std::vector<QRectF>& places, const std::vector<QRectF>& obstacles) const
{
    // The list must not be empty, because its last place is where the search below begins.
    for (const QRectF& place : places) {
        if (fits(place, obstacles))
            return place;
    }
    // The nearest place that fits, reached by stepping off one obstacle after another.
    const QRectF start = SelectionLayout{selection, freeArea()}.movedInsideScreen(places.back());
    // The start is the last planned place pushed into the free area, by a layout that has this
    // area as its screen. "open" holds places still to try, "seen" all places ever added, which
    // keeps the search from going back and forth between two obstacles.
    std::vector<QRectF> open{start};
    std::vector<QRectF> seen{start};
    for (int tried = 0; !open.empty() && tried < mostPlacesTried; ++tried) {
        // Nearest to the start, not to the place tried last, so the control does not wander off
        // while a closer place is waiting.
        const auto nearest = std::ranges::min_element(
            open, [&](const QRectF& a, const QRectF& b) { return distance(start, a) < distance(start, b); });
        // Copied before the erase, which invalidates the iterator.
        const QRectF place = *nearest;
        open.erase(nearest);
        if (fits(place, obstacles))
            return place;
        for (const QRectF& obstacle : obstacles) {
            if (!place.intersects(obstacle))
                continue;
            for (const QRectF& moved : besideObstacle(place, obstacle)) {
                // Places outside the free area are dropped at once; the others wait for their
                // turn, even if they hit another obstacle, since the next step may lead off that
                // one.
                if (lies(moved, freeArea()) && std::ranges::find(seen, moved) == seen.end()) {
                    seen.push_back(moved);
                    open.push_back(moved);
                }
            }
        }
    }
    // Nothing fitted, or the limit was reached: the caller still gets a frame, but it may cover an
    // obstacle.
    return start;
}

bool SelectionLayout::canShowUndoRedo() const
{
    // More than twice the size both ways: with buttons of 60 by 30, a selection 120 wide is still
    // too small.
    return selection.width() > 2 * undoRedoSize.width() && selection.height() > 2 * undoRedoSize.height();
}

bool SelectionLayout::isInsideScreen(const QRectF& frame) const
{
    return lies(frame, screen);
}

QRectF SelectionLayout::movedInsideScreen(const QRectF& frame) const
{
    // Moves the frame without resizing it, so one larger than the screen still sticks out. On a
    // screen from 0 to 1000, a frame from 950 to 1050 keeps x0 = 950 and then moves by -50 to 900.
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
    // Without the registered service an empty rectangle stands in, which toolbarsAndTrayIcon takes
    // as no tray icon.
    const QRect statusItem = container.isRegistered(statusItemPlace)
        ? container.resolve<StatusItemPlaceService>(statusItemPlace)->statusItemGeometry()
        : QRect();
    // Filled by position, and the values are all rectangles, so a changed order would compile and
    // mix them up. It is a snapshot: after setCaptureFrame a new layout has to be asked for.
    return {m_captureFrame, mainFrame(), m_selectedScreen ? QRectF(m_selectedScreen->availableGeometry()) : QRectF(),
            QRectF(statusItem), m_typedTextFrame.value_or(QRectF())};
}

QRectF ScreenCaptureSceneFramesManager::mainFrame() const
{
    return m_selectedScreen ? QRectF(m_selectedScreen->geometry()) : QRectF();
}

void ScreenCaptureSceneFramesManager::setCaptureFrame(const QRectF& frame)
{
    assertMainThread("ScreenCaptureSceneFramesManager::setCaptureFrame");
    const QRectF old = std::exchange(m_captureFrame, frame);
    // The whole screen is not remembered as the last frame. Going from a selection A to the full
    // screen stores A, and going on from there to B leaves A in place.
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
