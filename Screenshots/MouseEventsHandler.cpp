/*
 * Passes the presses and releases of the left and right mouse buttons from the platform's global
 * mouse monitor to one callback. start() starts the monitor and then connects its signal to
 * handle(), which translates each event and drops those that are not button changes. Whether it is
 * listening is asked of the monitor itself, so no second flag can disagree with it.
 */
#include "Screenshots/MouseEventsHandler.h"

#include "Platform/PlatformLoader.h"
#include "Platform/dispatch/MainQueue.h"

#include <optional>

namespace orvel::Screenshots {

namespace {

std::optional<MouseEventType> buttonEventType(GlobalMouseEvent::Type type)
{
    using Type = GlobalMouseEvent::Type;
    switch (type) {
    case Type::leftMouseDown:
        return MouseEventType::leftMouseDown;
    case Type::leftMouseUp:
        return MouseEventType::leftMouseUp;
    case Type::rightMouseDown:
        return MouseEventType::rightMouseDown;
    case Type::rightMouseUp:
        return MouseEventType::rightMouseUp;
    // Movement gives no type, and handle() then skips the event.
    case Type::mouseMoved:
    case Type::leftMouseDragged:
    case Type::rightMouseDragged:
        break;
    }
    return std::nullopt;
}

} // namespace

QString localizedDescription(MouseEventsHandlerError error)
{
    return QStringLiteral("Can't start listening mouse events. Error code = %1").arg(static_cast<int>(error));
}

// start(), stop() and isListening() use the monitor without a null check, so createMouseMonitor()
// has to return an object.
MouseEventsHandler::MouseEventsHandler() : m_monitor(PlatformLoader::forApplication().createMouseMonitor()) {}

MouseEventsHandler::~MouseEventsHandler()
{
    stop();
}

Result<void, MouseEventsHandlerError> MouseEventsHandler::start(ListeningCallback listeningCallback)
{
    assertMainThread("MouseEventsHandler::start");
    // Without this a second start would leave the earlier connection in place beside the new one,
    // and each click would be reported twice.
    stop();
    const auto started = m_monitor->start(GlobalMouseMonitor::Events::buttons);
    if (started.isFailure()) {
        // Only a refused selection gets error code 1; any other failure gets 0. The handler is
        // then stopped, even if it was listening before the call.
        const bool refused = started.error().kind == GlobalMouseMonitorError::Kind::selectionRefused;
        return Result<void, MouseEventsHandlerError>::failure(
            refused ? MouseEventsHandlerError::cantCreateMuchPortRunLoopSource
                    : MouseEventsHandlerError::cantCreateEventTap);
    }
    m_listeningCallback = std::move(listeningCallback);
    m_connection = QObject::connect(m_monitor.get(), &GlobalMouseMonitor::mouseEvent, m_monitor.get(),
                                    [this](const GlobalMouseEvent& event) { handle(event); });
    return Result<void, MouseEventsHandlerError>::success();
}

void MouseEventsHandler::stop()
{
    // The callback stays stored after a stop, but with the signal disconnected nothing calls it
    // until the next successful start replaces it.
    if (!m_monitor->isListening())
        return;
    QObject::disconnect(m_connection);
    m_monitor->stop();
}

bool MouseEventsHandler::isListening() const
{
    return m_monitor->isListening();
}

void MouseEventsHandler::handle(const GlobalMouseEvent& event) const
{
    const std::optional<MouseEventType> type = buttonEventType(event.type);
    // An empty callback is allowed and skipped, as calling an empty std::function throws.
    if (type && m_listeningCallback)
        m_listeningCallback({*type, QPointF(event.nativePosition)});
}

} // namespace orvel::Screenshots
