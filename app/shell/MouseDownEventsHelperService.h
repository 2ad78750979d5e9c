#pragma once

#include <QPointF>
#include <QPointer>
#include <QWindow>

#include <optional>

namespace orvel {

// A left mouse press, as the image editor needs it to start a drag in a
// window that was not active yet.
struct MouseDownEvent {
    QPointF globalPosition;
    QPointF position;
    QPointer<QWindow> window;
    Qt::KeyboardModifiers modifiers;
    quint64 timestamp = 0;
};

// Remembers the latest left mouse press in any of the application's windows.
class MouseDownEventsHelperService {
public:
    virtual ~MouseDownEventsHelperService() = default;

    virtual std::optional<MouseDownEvent> lastMouseDownEvent() const = 0;
    virtual void setLastMouseDownEvent(const MouseDownEvent& event) = 0;
};

class MouseDownEventsHelper final : public MouseDownEventsHelperService {
public:
    std::optional<MouseDownEvent> lastMouseDownEvent() const override { return m_lastMouseDownEvent; }
    void setLastMouseDownEvent(const MouseDownEvent& event) override { m_lastMouseDownEvent = event; }

private:
    std::optional<MouseDownEvent> m_lastMouseDownEvent;
};

} // namespace orvel
