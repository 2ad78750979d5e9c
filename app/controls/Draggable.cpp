/*
 * Turns mouse events into reports for a callback. The last location links the three steps: a press
 * stores it, a drag measures from it and replaces it, and a release clears it.
 */
#include "app/controls/Draggable.h"

#include "Platform/dispatch/MainQueue.h"

#include <QMouseEvent>

namespace orvel {

void Draggable::mouseDown(const QMouseEvent& event)
{
    assertMainThread("Draggable::mouseDown");
    const QPointF location = event.scenePosition();
    m_lastMouseLocation = location;
    report(DraggableEvent::mouseDown(location));
}

void Draggable::mouseDragged(const QMouseEvent& event)
{
    assertMainThread("Draggable::mouseDragged");
    if (!m_lastMouseLocation)
        return;
    const QPointF previous = *m_lastMouseLocation;
    const QPointF location = event.scenePosition();
    // Replaced on each move, so the deltas add up to the whole drag: from (100, 50) to (103, 48)
    // reports (3, -2).
    m_lastMouseLocation = location;
    report(DraggableEvent::mouseDragged(location - previous));
}

void Draggable::mouseUp(const QMouseEvent& event)
{
    assertMainThread("Draggable::mouseUp");
    m_lastMouseLocation.reset();
    report(DraggableEvent::mouseUp(event.scenePosition()));
}

void Draggable::report(const DraggableEvent& event) const
{
    // Calling an empty std::function would throw.
    if (m_draggableEventClosure)
        m_draggableEventClosure(event);
}

} // namespace orvel
