#pragma once

#include "Platform/input/GlobalMouseMonitor.h"
#include "Platform/reactive/Cancellable.h"
#include "Platform/reactive/Subject.h"

#include <QPointF>
#include <QPointer>
#include <QWindow>

#include <memory>
#include <optional>

namespace orvel {

enum class MouseEventType {
    leftMouseDown,
    leftMouseDragged,
    leftMouseUp,
    rightMouseDown,
    rightMouseDragged,
    rightMouseUp,
    mouseMoved,
};

struct MouseEvent {
    // In the window's coordinates; in global coordinates without a window.
    QPointF locationInWindow;
    QPointer<QWindow> window;
    MouseEventType type = MouseEventType::mouseMoved;
    // Seconds on the display server's clock.
    double timestamp = 0;
};

// Publishes the mouse's buttons and moves anywhere on the desktop, over this
// program's windows and every other's, while it monitors. The display
// server reports events of all programs alike, so one desktop-wide monitor
// covers this program's windows too; its events carry no window. Main thread.
class MouseEventsMonitor {
public:
    MouseEventsMonitor();
    explicit MouseEventsMonitor(std::unique_ptr<GlobalMouseMonitor> monitor);
    ~MouseEventsMonitor();

    MouseEventsMonitor(const MouseEventsMonitor&) = delete;
    MouseEventsMonitor& operator=(const MouseEventsMonitor&) = delete;

    const PassthroughSubject<MouseEvent>& mouseEventsSubject() const { return m_mouseEventsSubject; }

    // Replaces what an earlier start installed. A desktop without mouse
    // monitoring leaves it off; the reason is logged to standard output.
    void start();
    // Does nothing when not monitoring.
    void stop();
    bool isMonitoring() const { return m_monitor->isListening(); }

    static MouseEventType eventType(GlobalMouseEvent::Type type);

private:
    void publish(const GlobalMouseEvent& event) const;

    PassthroughSubject<MouseEvent> m_mouseEventsSubject;
    std::unique_ptr<GlobalMouseMonitor> m_monitor;
    QMetaObject::Connection m_connection;
};

} // namespace orvel
