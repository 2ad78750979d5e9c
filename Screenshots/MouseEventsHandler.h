#pragma once

#include "Platform/core/Result.h"
#include "Platform/input/GlobalMouseMonitor.h"

#include <QMetaObject>
#include <QPointF>
#include <QString>

#include <functional>
#include <memory>

namespace orvel::Screenshots {

enum class MouseEventType { leftMouseUp, leftMouseDown, rightMouseUp, rightMouseDown };

struct MouseEventsResult {
    MouseEventType eventType = MouseEventType::leftMouseDown;
    // In the display server's pixels, the coordinates of the screenshot tool.
    QPointF locationInScreen;

    bool operator==(const MouseEventsResult&) const = default;
};

enum class MouseEventsHandlerError {
    // The desktop reports no mouse events (no X server, or no X Input 2.1).
    cantCreateEventTap = 0,
    // The X server refused to report them.
    cantCreateMuchPortRunLoopSource = 1,
};

// "Can't start listening mouse events. Error code = <raw value>".
QString localizedDescription(MouseEventsHandlerError error);

// Listens to the left and right mouse buttons on the whole desktop, taking
// nothing from other programs. Main thread: started, stopped and called back
// there.
class MouseEventsHandler {
public:
    using ListeningCallback = std::function<void(const MouseEventsResult&)>;

    MouseEventsHandler();
    ~MouseEventsHandler();

    MouseEventsHandler(const MouseEventsHandler&) = delete;
    MouseEventsHandler& operator=(const MouseEventsHandler&) = delete;

    // Stops an earlier start first.
    Result<void, MouseEventsHandlerError> start(ListeningCallback listeningCallback);
    // Does nothing when not listening.
    void stop();
    bool isListening() const;

private:
    void handle(const GlobalMouseEvent& event) const;

    std::unique_ptr<GlobalMouseMonitor> m_monitor;
    QMetaObject::Connection m_connection;
    ListeningCallback m_listeningCallback;
};

} // namespace orvel::Screenshots
