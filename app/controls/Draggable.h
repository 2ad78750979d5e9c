#pragma once

#include <QPointF>

#include <functional>
#include <optional>

class QMouseEvent;

namespace orvel {

// What a draggable view reports to its owner. Locations are in the window's
// coordinates (origin at the top left, y growing downwards), so dragging the
// pointer down gives a positive y delta; they are not converted into the
// view's coordinates, so a view that moves under the pointer still reports
// consistent deltas.
struct DraggableEvent {
    enum class Kind { mouseDown, mouseDragged, mouseUp };

    Kind kind;
    // The location for mouseDown and mouseUp; the change since the previous
    // reported location for mouseDragged.
    QPointF value;

    static DraggableEvent mouseDown(QPointF location) { return {Kind::mouseDown, location}; }
    static DraggableEvent mouseDragged(QPointF delta) { return {Kind::mouseDragged, delta}; }
    static DraggableEvent mouseUp(QPointF location) { return {Kind::mouseUp, location}; }

    bool operator==(const DraggableEvent&) const = default;
};

// For views that can be dragged with the mouse. The view never moves itself:
// its mouse handlers pass their events to these operations, which report
// them to the callback, and the callback's owner moves or resizes whatever it
// wants.
class Draggable {
public:
    using EventCallback = std::function<void(const DraggableEvent&)>;

    virtual ~Draggable() = default;

    // Where the pointer was last reported; none when no drag is in progress.
    std::optional<QPointF> lastMouseLocation() const { return m_lastMouseLocation; }
    void setLastMouseLocation(std::optional<QPointF> location) { m_lastMouseLocation = location; }

    const EventCallback& draggableEventClosure() const { return m_draggableEventClosure; }
    void setDraggableEventClosure(EventCallback callback) { m_draggableEventClosure = std::move(callback); }

    void mouseDown(const QMouseEvent& event);
    // Reports nothing unless a press started the drag.
    void mouseDragged(const QMouseEvent& event);
    // Always ends the drag, even one that never started.
    void mouseUp(const QMouseEvent& event);

private:
    void report(const DraggableEvent& event) const;

    std::optional<QPointF> m_lastMouseLocation;
    EventCallback m_draggableEventClosure;
};

} // namespace orvel
