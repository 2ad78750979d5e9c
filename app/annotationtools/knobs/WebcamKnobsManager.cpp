/*
 * Creates the knobs around a managed view, places them and translates their drags into delegate
 * calls. Each knob's closure carries its side into one handler, which computes a proposed frame
 * and leaves applying it to the delegate. Placing and dragging share the same conversion: the
 * view's geometry is flipped to y upwards, reckoned with, and for the knobs flipped back. Without
 * a managed view, layout and drags do nothing, so set the view before adding knobs or lay them out
 * afterwards.
 */
#include "app/annotationtools/knobs/WebcamKnobsManager.h"

#include "app/annotationtools/knobs/KnobsGeometry.h"

namespace orvel {

namespace {

// The rising diagonal joins leftBottom and rightTop; the remaining sides, edge middles included,
// get the other cursor.
RoundKnobCursorType cursorType(ResizeSide side)
{
    return side == ResizeSide::rightTop || side == ResizeSide::leftBottom ? RoundKnobCursorType::bottomToTop
                                                                          : RoundKnobCursorType::topToBottom;
}

// The height against which the managed view's parent turns y upwards.
qreal containerHeight(const QWidget& view)
{
    const QWidget* parent = view.parentWidget();
    return parent ? parent->height() : 0;
}

} // namespace

WebcamKnobsManager::WebcamKnobsManager(QSizeF knobSize, KnobsManagerOptions options, QObject* parent)
    : QObject(parent), m_knobSize(knobSize), m_options(options)
{
}

void WebcamKnobsManager::addKnobs(QWidget* superview, const std::vector<ResizeSide>& sides, bool removeExisting)
{
    if (removeExisting)
        removeKnobs();
    // Starts an empty map, which must exist before knobs are stored below, as removal leaves none.
    m_knobs.emplace();
    for (const ResizeSide side : sides) {
        auto* knob = new RoundKnob(side, QRectF(QPointF(), m_knobSize).toRect(), superview);
        if (m_options.updateCursorOnMouseEnter)
            knob->setRoundKnobCursorType(cursorType(side));
        // The superview owns the knobs, so they can outlive the manager; the guarded pointer turns
        // their later events into nothing.
        knob->setDraggableEventClosure(
            [manager = QPointer(this), side](const DraggableEvent& event) {
                if (manager)
                    manager->handle(side, event);
            });
        (*m_knobs)[side] = knob;
        // A child added to a parent that is already visible stays hidden until it is shown.
        knob->show();
    }
    layoutKnobs();
}

void WebcamKnobsManager::layoutKnobs()
{
    if (!m_webcamView || !m_knobs)
        return;
    const qreal height = containerHeight(*m_webcamView);
    // With a parent 300 high and a view at (40, 60) of 100 by 80, the flipped frame starts at y
    // 160. A 10 by 10 knob for leftTop then lies at (35, 235) and flips back to (35, 55), centred
    // on the view's top left corner.
    const QRectF frame = KnobsGeometry::flipped(QRectF(m_webcamView->geometry()), height);
    for (const auto& [side, knob] : *m_knobs) {
        if (knob)
            knob->setGeometry(KnobsGeometry::flipped(KnobsGeometry::knobFrame(side, frame, m_knobSize), height).toRect());
    }
}

void WebcamKnobsManager::removeKnobs()
{
    if (m_knobs) {
        for (const auto& [side, knob] : *m_knobs)
            delete knob.data();
    }
    m_knobs.reset();
}

void WebcamKnobsManager::handle(ResizeSide side, const DraggableEvent& event)
{
    WebcamKnobsManagerDelegate* delegate = m_delegate.get();
    if (!m_webcamView || !delegate)
        return;
    switch (event.kind) {
    case DraggableEvent::Kind::mouseDown:
        delegate->didBeginDraggingKnob(*this, side, event.value);
        break;
    case DraggableEvent::Kind::mouseDragged: {
        // The pointer moves with y downwards; the frame is reckoned upwards.
        const QPointF vector(event.value.x(), -event.value.y());
        // The vector is applied to the frame the view has at this event, not the one it had at
        // mouse down, so a frame the delegate has applied is the base of the next proposal.
        const QRectF frame = KnobsGeometry::flipped(QRectF(m_webcamView->geometry()), containerHeight(*m_webcamView));
        delegate->didDragKnob(*this, side, KnobsGeometry::resizedFrame(m_options.mode, frame, side, vector), vector);
        break;
    }
    case DraggableEvent::Kind::mouseUp:
        delegate->didEndDraggingKnob(*this, side, event.value);
        break;
    }
}

} // namespace orvel
