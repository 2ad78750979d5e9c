/*
 * Paints the selection overlay, turns presses and drags into a moved or resized selection, and
 * cuts the window to a shape where its dimming cannot be blended with the live screen. Mouse
 * handlers record how a drag began; each move then goes through updateSelection, which snaps and
 * validates the rectangle before storing, painting and reporting it. m_selectionRect is the
 * selection itself, m_maskRect the hole in the dimming and m_outlineRect the line of the border;
 * during an animation the mask runs ahead of the other two. A change to what is painted needs
 * updateShape as well as update, or the old window mask may clip it.
 */
#include "app/capture/SelectionView.h"

#include "app/capture/FrozenPicture.h"
#include "app/capture/RectangleKnob.h"
#include "app/controls/SatelliteWindow.h"
#include "app/capture/SelectionGeometry.h"
#include "app/capture/SelectionPresets.h"
#include "app/controls/AppColors.h"
#include "app/core/utilities/LatencyMarks.h"

#include "OrvelShared/foundation/extensions/StandardOutput.h"
#include "Platform/PlatformLoader.h"
#include "Platform/dispatch/MainQueue.h"
#include "Platform/display/Compositing.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <QWindow>

namespace orvel {

namespace {

// The frame drawn around a selection whose dimming cannot be shown.
constexpr QColor frameDarkColour{40, 40, 40};
constexpr QColor frameLightColour{255, 255, 255};

// A negative distance shrinks the rectangle, which updateShape uses for the inner edge of the
// circle's ring.
QRectF outsetBy(const QRectF& rect, qreal distance)
{
    return rect.adjusted(-distance, -distance, distance, distance);
}

// The rectangle of the image's size, scaled to fit the frame and centred in it.
QRectF circleRect(const QPointF& center)
{
    // With a size of 40 by 40, a centre at (100, 100) gives the corners (80, 80) and (120, 120).
    const QSizeF size = SelectionView::mouseCircleSize;
    return QRectF(center - QPointF(size.width(), size.height()) / 2, size);
}

} // namespace

// The callback holds a bare this: the view owns the input window as its last member, so it is
// destroyed before the state the callback uses.
SelectionView::SelectionView(const QRect& screenFrame, QWidget* parent)
    : QWidget(parent)
    , m_borderColour(AppColors::appOrangeColor())
    , m_compositing(Compositing::isActive())
    , m_openSelectionInput(PlatformLoader::forApplication().createInputOnlyWindow(
          [this](const InputOnlyWindow::MouseEvent& caught) { takeMouseOverOpenSelection(caught); }))
{
    // The geometry comes first because rect() takes its size from it.
    setGeometry(screenFrame);
    m_overlayRect = rect();
}

SelectionView::~SelectionView() = default;

void SelectionView::setFrameValidator(std::weak_ptr<const SelectionViewFrameValidator> validator)
{
    m_frameValidator = std::move(validator);
}

// The order matters: the corrected rectangle is stored before the knobs are laid out from it and
// before the delegate hears of it.
void SelectionView::updateSelection(const QRectF& rect, bool notifyDelegate, bool resetOverlay,
                                    const std::optional<QImage>& image, InitialImageMode imageMode)
{
    assertMainThread("SelectionView::updateSelection");
    const QRectF snapped = SelectionGeometry::snappedToPixels(rect, devicePixelRatioF());
    if (const std::shared_ptr<const SelectionViewFrameValidator> validator = m_frameValidator.lock()) {
        // With a validator but no native window yet, the whole call is dropped. Neither rectangle
        // nor picture is stored, so a later call can still place the first picture.
        if (!window()->windowHandle())
            return;
        const QPointF origin = screenOrigin();
        // The validator works in global coordinates. On a screen starting at x = 1920, a view x of
        // 100 is checked as 2020 and then shifted back by 1920.
        m_selectionRect = validator->frameMovedInsideScreen(snapped.translated(origin)).translated(-origin);
    } else {
        // An expired validator counts as none, and the snapped rectangle is taken as it is.
        m_selectionRect = snapped;
    }
    if (resetOverlay)
        m_overlayRect = this->rect();
    updateSelectionPaths(m_selectionRect, false);
    layoutKnobs();
    if (notifyDelegate) {
        if (SelectionViewDelegate* delegate = m_delegate.get())
            delegate->selectionViewDidChangeFrame(m_selectionRect.translated(screenOrigin()));
        // A picture of the old selection no longer matches the new one.
        if (m_initialImageMode == InitialImageMode::part)
            removeInitialImage(false);
    }
    if (image && !m_initialImageAdded) {
        m_image = *image;
        // A full picture is fitted to the view and a part picture to the selection just stored, so
        // this must follow the validation.
        m_imageFrame = imageMode == InitialImageMode::full ? QRectF(this->rect()) : m_selectionRect;
        m_initialImageMode = imageMode;
    }
    // Set with or without a picture: the first completed call settles it, and later pictures are
    // ignored until clearCapture.
    m_initialImageAdded = true;
    updateShape();
    update();
}

void SelectionView::updateSelectionPaths(const QRectF& rect, bool animated, std::function<void()> completion)
{
    assertMainThread("SelectionView::updateSelectionPaths");
    // This path moves neither m_selectionRect nor the knobs and does not call the completion;
    // updateSelection does the first two itself.
    if (!animated) {
        m_outlineRect = rect;
        m_maskRect = rect;
        updateShape();
        update();
        return;
    }
    // Knobs are placed from m_selectionRect, which keeps its old value until the animation ends,
    // so they would stay behind at the old corners.
    removeKnobs();
    // Stopped before its end, an animation does not emit finished, so the interrupted move's
    // completion is not called. The new move starts from wherever the mask has got to.
    if (m_pathAnimation)
        m_pathAnimation->stop();
    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(m_maskRect);
    animation->setEndValue(rect);
    animation->setDuration(static_cast<int>(selectionAnimationDuration.count()));
    // The move starts slowly: after 175 of 350 ms a quarter of the way is done, so an edge going
    // from 0 to 100 stands at 25.
    animation->setEasingCurve(QEasingCurve::InQuad);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        // The border and the shape used without a backdrop follow m_outlineRect instead, which
        // jumps to the target at the end.
        m_maskRect = value.toRectF();
        // The hole of the live selection follows the dimming.
        if (m_backdrop)
            updateShape();
        update();
    });
    connect(animation, &QVariantAnimation::finished, this,
            [this, rect, completion = std::move(completion)] { finishAnimatedUpdate(rect, completion); });
    m_pathAnimation = animation;
    // Deletion on stopping also clears the QPointer m_pathAnimation, so no stale pointer remains
    // for the next move or clearCapture.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// The target is stored as given, without snapping, validation or a report to the delegate. It must
// be set before addKnobs, which lays out from it, and the completion runs last so that it finds
// the final state.
void SelectionView::finishAnimatedUpdate(const QRectF& rect, const std::function<void()>& completion)
{
    m_selectionRect = rect;
    m_outlineRect = rect;
    m_maskRect = rect;
    addKnobs();
    updateShape();
    update();
    if (completion)
        completion();
}

void SelectionView::addKnobs()
{
    // Expects no knobs to be present: a second set would stay unplaced, as layoutKnobs moves the
    // first match for each index. The index decides the corner; the order of creation affects just
    // the stacking.
    for (const int positionIndex : {0, 1, 3, 2}) {
        auto* knob = new RectangleKnob(positionIndex, knobSize, this);
        knob->show();
    }
    layoutKnobs();
}

void SelectionView::removeKnobs()
{
    // The shape includes the knobs' areas, so it is rebuilt after they are gone.
    qDeleteAll(knobs());
    updateShape();
}

QList<RectangleKnob*> SelectionView::knobs() const
{
    // The child widgets are the sole record of the knobs, so deleting one needs no further
    // bookkeeping.
    return findChildren<RectangleKnob*>(Qt::FindDirectChildrenOnly);
}

void SelectionView::layoutKnobs()
{
    const QList<RectangleKnob*> all = knobs();
    if (all.isEmpty())
        return;
    // Centres a knob on its corner: 7 pixels wide at x = 100, it starts at 96.5, rounded to 97,
    // and covers pixels 97 to 103.
    const qreal half = all.first()->width() / 2.0;
    const auto corners = SelectionGeometry::cornerPoints(m_selectionRect);
    for (int position = 0; position < static_cast<int>(corners.size()); ++position) {
        const auto knob = std::find_if(all.begin(), all.end(),
                                       [position](const RectangleKnob* k) { return k->positionIndex() == position; });
        if (knob != all.end())
            (*knob)->move((corners[static_cast<std::size_t>(position)] - QPointF(half, half)).toPoint());
    }
}

void SelectionView::removeInitialImage(bool onlyIfFull)
{
    if (onlyIfFull && m_initialImageMode != InitialImageMode::full)
        return;
    // The mode and m_initialImageAdded stay set, so tests of the mode must also check m_image, and
    // a later picture is not accepted.
    m_image.reset();
    updateShape();
    update();
}

void SelectionView::setBackdrop(const QImage& picture)
{
    m_backdrop = picture;
    // Where nothing blends the dimming, the window grows here from a thin frame to the whole
    // screen with a hole.
    updateShape();
    update();
}

void SelectionView::removeBackdrop()
{
    m_backdrop.reset();
    // Falls back to the frame's shape, which has no opening, so the input-only window is withdrawn
    // too.
    updateShape();
    update();
}

void SelectionView::setIgnoresMouseEvents(bool ignores)
{
    // The attribute is what ignoresMouseEvents reads; the flag makes the native window let input
    // through, and is skipped while there is no such window.
    setAttribute(Qt::WA_TransparentForMouseEvents, ignores);
    if (QWindow* handle = windowHandle())
        handle->setFlag(Qt::WindowTransparentForInput, ignores);
    // Also puts the input-only window in place or withdraws it, as that depends on the attribute.
    updateShape();
}

void SelectionView::clearCapture()
{
    assertMainThread("SelectionView::clearCapture");
    // Deleting a running animation does not emit finished, so its completion cannot act on the
    // cleared view.
    delete m_pathAnimation.data();
    // The knobs, and whatever else a capture put inside the window.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    m_delegate.set(nullptr);
    m_frameValidator.reset();
    m_selectionOriginPoint = {};
    m_selectionDestinationPoint = {};
    m_selectionRect = {};
    m_isResizingByEdgeCorner = false;
    m_lastMouseLocation.reset();
    m_image.reset();
    m_imageFrame = {};
    m_initialImageAdded = false;
    m_initialImageMode.reset();
    m_backdrop.reset();
    m_overlayRect = rect();
    m_maskRect = {};
    m_outlineRect = {};
    m_borderColour = AppColors::appOrangeColor();
    m_borderHidden = true;
    // Lets the next capture's first paint set the latency mark again.
    m_hasPainted = false;
    m_mouseCircle.reset();
    setIgnoresMouseEvents(false);
    // A compositing manager may have come or gone since the window was made.
    m_compositing = Compositing::isActive();
    // The update inside setIgnoresMouseEvents still used the former m_compositing, so the shape is
    // worked out once more.
    updateShape();
}

void SelectionView::setBorderColor(const QColor& colour)
{
    m_borderColour = colour;
    update();
}

void SelectionView::setBorderHidden(bool hidden)
{
    m_borderHidden = hidden;
    updateShape();
    update();
}

void SelectionView::addMouseCircle(const QPointF& center, const QColor& colour)
{
    m_mouseCircle = MouseCircle{center, colour};
    updateShape();
    update();
}

void SelectionView::updateMouseCircle(const QPointF& center, const QColor& colour)
{
    // A late drag event cannot bring back a circle already removed.
    if (!m_mouseCircle)
        return;
    addMouseCircle(center, colour);
}

void SelectionView::removeMouseCircle()
{
    m_mouseCircle.reset();
    updateShape();
    update();
}

// Layers go from bottom to top: circle, backdrop, frozen picture, dimming, then border or frame.
void SelectionView::paintEvent(QPaintEvent*)
{
    // A capture starts with a new or cleared overlay, so its first paint is
    // the moment the user first sees the capture.
    if (!std::exchange(m_hasPainted, true))
        LatencyMarks::mark(LatencyMarks::overlayFirstPaint);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_mouseCircle) {
        painter.setPen(QPen(m_mouseCircle->colour, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(circleRect(m_mouseCircle->center));
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Left out when a compositing manager shows the live screen through the dimming, or when the
    // full picture would hide it.
    if (m_backdrop && !coversTheScreen())
        painter.drawImage(fittedInside(m_backdrop->deviceIndependentSize(), rect()), *m_backdrop);
    if (m_image)
        painter.drawImage(fittedInside(m_image->deviceIndependentSize(), m_imageFrame), *m_image);
    // A pen 3 wide, centred 1.5 outside the selection, covers the band from 0 to 3 outside, so no
    // selected pixel is painted over.
    const QRectF outline = outsetBy(m_outlineRect, outlineOutset);
    if (showsDimming()) {
        QPainterPath dimmed;
        // With this rule the area inside both rectangles counts twice and stays unfilled, which
        // makes the hole.
        dimmed.setFillRule(Qt::OddEvenFill);
        dimmed.addRect(m_overlayRect);
        dimmed.addRect(outsetBy(m_maskRect, outlineOutset));
        painter.fillPath(dimmed, QColor::fromRgbF(0, 0, 0, dimmingOpacity));
    } else if (m_borderHidden) {
        // A thin light line over a wider dark one stands out on both bright and dark screens.
        painter.setPen(QPen(frameDarkColour, borderWidth));
        painter.drawRect(outline);
        painter.setPen(QPen(frameLightColour, 1));
        painter.drawRect(outline);
    }
    if (!m_borderHidden) {
        painter.setPen(QPen(m_borderColour, borderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(outline);
    }
}

void SelectionView::mousePressEvent(QMouseEvent* event)
{
    handlePress(event->position(), event->globalPosition(), 1);
}

void SelectionView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends this event in place of the second press, so it needs the full press handling for a
    // drag to start from it.
    handlePress(event->position(), event->globalPosition(), 2);
}

void SelectionView::handlePress(const QPointF& position, const QPointF& globalPosition, int clickCount)
{
    m_selectionOriginPoint = position;
    if (SelectionViewDelegate* delegate = m_delegate.get())
        delegate->selectionViewDidReceiveMouseDown();
    m_isResizingByEdgeCorner = false;
    // Knobs are tested before the selection because each one straddles its corner, partly inside
    // and partly outside.
    for (const RectangleKnob* knob : knobs()) {
        if (QRectF(knob->geometry()).contains(position)) {
            m_isResizingByEdgeCorner = true;
            // The quarter of the selection decides the anchor, not the knob.
            m_selectionDestinationPoint = SelectionGeometry::oppositeCorner(position, m_selectionRect);
            return;
        }
    }
    if (m_selectionRect.contains(position)) {
        if (clickCount == 2) {
            if (SelectionViewDelegate* delegate = m_delegate.get())
                delegate->selectionViewDidReceiveDoubleClick();
        }
        m_lastMouseLocation = globalPosition;
        return;
    }
    // A press outside leaves no start point, so moveSelection ignores the drag that follows.
    m_lastMouseLocation.reset();
}

void SelectionView::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() == Qt::NoButton)
        return;
    if (m_isResizingByEdgeCorner)
        resizeSelection(event->position());
    else
        moveSelection(event->globalPosition());
}

void SelectionView::moveSelection(const QPointF& globalPosition)
{
    if (!m_lastMouseLocation)
        return;
    // Held at a screen edge, the selection stays there while the mouse goes
    // on, and follows again as soon as the mouse comes back.
    const QPointF delta = globalPosition - *m_lastMouseLocation;
    updateSelection(m_selectionRect.translated(delta), true, false, std::nullopt, InitialImageMode::part);
    // Stored even if the validator held the selection back: after going 50 past the edge, 10 back
    // moves it by 10 at once.
    m_lastMouseLocation = globalPosition;
}

void SelectionView::resizeSelection(const QPointF& position)
{
    const std::optional<AspectRatio> ratio = SelectionPresets::ratio(m_presetManager->currentPresetType());
    const QPointF origin = screenOrigin();
    // Locked once, so the validator outlives the callback; without one, every candidate is
    // accepted.
    const std::shared_ptr<const SelectionViewFrameValidator> validator = m_frameValidator.lock();
    const SelectionGeometry::ResizeStep step = SelectionGeometry::resize(
        m_selectionDestinationPoint, m_selectionOriginPoint, position, ratio, [&](const QRectF& candidate) {
            return !validator || validator->isFrameInsideScreen(candidate.translated(origin));
        });
    for (const QString& line : step.diagnostics)
        printDebugLine(line);
    // The next move is measured from the point the geometry returns, not from the raw mouse
    // position.
    m_selectionOriginPoint = step.origin;
    updateSelection(step.rect, true, false, std::nullopt, InitialImageMode::part);
}

void SelectionView::mouseReleaseEvent(QMouseEvent*)
{
    m_isResizingByEdgeCorner = false;
    m_lastMouseLocation.reset();
}

void SelectionView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_overlayRect = rect();
}

void SelectionView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // While hidden the view gets no input-only window, so the cover is set up again here.
    updateShape();
}

void SelectionView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // The input window is separate and would go on catching clicks over a hidden overlay.
    m_openSelectionInput->uncover();
}

bool SelectionView::showsDimming() const
{
    return coversTheScreen() || m_backdrop;
}

bool SelectionView::coversTheScreen() const
{
    // A part picture does not count, as it leaves the rest of the screen uncovered.
    return m_compositing || (m_image && m_initialImageMode == InitialImageMode::full);
}

void SelectionView::updateShape()
{
    if (!isWindow())
        return;
    if (coversTheScreen()) {
        // Drops the mask of an earlier state; the uncut window takes the mouse itself, so no
        // input-only window is needed.
        clearMask();
        coverOpenSelection({});
        return;
    }
    // What the view paints opaquely: the dimmed backdrop around the live
    // selection, or else the frame around the selection (the border's width
    // outside it); the knobs, a part picture and the circle.
    QRegion shape;
    QRect opening;
    if (m_backdrop) {
        // Rounds outwards: a selection from 100 to 200 becomes 98.5 to 201.5, and the hole 98 to
        // 202.
        opening = outsetBy(m_maskRect, outlineOutset).toAlignedRect();
        shape = QRegion(rect()).subtracted(opening);
    } else {
        // 1.5 + 3 / 2 = 3, so the frame of a selection from 100 to 200 reaches from 97 to 203,
        // with the inside cut out.
        const qreal frameWidth = outlineOutset + borderWidth / 2;
        shape = QRegion(outsetBy(m_outlineRect, frameWidth).toAlignedRect())
                    .subtracted(QRegion(m_outlineRect.toAlignedRect()));
    }
    // Added after the subtraction, since the hole would otherwise cut off the inner parts of the
    // knobs.
    for (const RectangleKnob* knob : knobs())
        shape += knob->geometry();
    if (m_image)
        shape += m_imageFrame.toAlignedRect();
    if (m_mouseCircle) {
        const QRectF circle = circleRect(m_mouseCircle->center);
        // Keeps a ring between radius 19 and 21 around the line at 20, leaving the live screen
        // visible within it.
        shape += QRegion(outsetBy(circle, 1).toAlignedRect(), QRegion::Ellipse)
                     .subtracted(QRegion(outsetBy(circle, -1).toAlignedRect(), QRegion::Ellipse));
    }
    WindowShape::cutTo(*this, shape);
    coverOpenSelection(opening);
}

void SelectionView::coverOpenSelection(const QRect& opening)
{
    // While the view lets the mouse through (annotating, recording), and
    // once the backdrop went for a recording, the live screen takes the
    // clicks, as everywhere else.
    QWindow* handle = windowHandle();
    if (opening.isEmpty() || !handle || !isVisible() || ignoresMouseEvents())
        return m_openSelectionInput->uncover();
    // The opening is in view coordinates, so it is shifted to where the view lies on the desktop.
    m_openSelectionInput->cover(*handle, opening.translated(mapToGlobal(QPoint(0, 0))));
}

void SelectionView::takeMouseOverOpenSelection(const InputOnlyWindow::MouseEvent& caught)
{
    const QPointF position = mapFromGlobal(caught.globalPosition);
    const auto send = [&](QEvent::Type type) {
        // The position serves as both local and window position because the view is its own
        // window. The event can live on the stack, as sendEvent returns after it is handled.
        QMouseEvent event(type, position, position, caught.globalPosition, caught.button, caught.buttons,
                          caught.modifiers);
        QCoreApplication::sendEvent(this, &event);
    };
    switch (caught.type) {
    case InputOnlyWindow::MouseEventType::press:
        // As Qt delivers a double click: the press, then the double click.
        send(QEvent::MouseButtonPress);
        if (caught.clickCount == 2)
            send(QEvent::MouseButtonDblClick);
        break;
    case InputOnlyWindow::MouseEventType::move:
        send(QEvent::MouseMove);
        break;
    case InputOnlyWindow::MouseEventType::release:
        send(QEvent::MouseButtonRelease);
        break;
    }
}

QPointF SelectionView::screenOrigin() const
{
    // Asked anew each time, because the window can be placed on another screen between captures.
    return mapToGlobal(QPointF(0, 0));
}

} // namespace orvel
