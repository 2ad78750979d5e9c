/*
 * Turns the platform monitor's desktop-wide mouse events into MouseEvent values and sends them
 * through one subject. start() switches the platform monitor on and then connects its signal to
 * publish(), which converts each event; stop() undoes both. start() and the destructor go through
 * stop(), so at most one connection exists.
 */
#include "app/capture/MouseEventsMonitor.h"

#include "OrvelShared/foundation/extensions/StandardOutput.h"
#include "Platform/PlatformLoader.h"

namespace orvel {

MouseEventsMonitor::MouseEventsMonitor() : MouseEventsMonitor(PlatformLoader::forApplication().createMouseMonitor()) {}

MouseEventsMonitor::MouseEventsMonitor(std::unique_ptr<GlobalMouseMonitor> monitor) : m_monitor(std::move(monitor)) {}

MouseEventsMonitor::~MouseEventsMonitor()
{
    stop();
}

void MouseEventsMonitor::start()
{
    // Without this, a second start would leave the first connection in place and each event would
    // be published twice.
    stop();
    const auto started = m_monitor->start(GlobalMouseMonitor::Events::buttonsAndMotion);
    if (started.isFailure()) {
        printLine(QStringLiteral("Can't monitor the mouse: ") + started.error().description());
        return;
    }
    m_connection = QObject::connect(m_monitor.get(), &GlobalMouseMonitor::mouseEvent, m_monitor.get(),
                                    [this](const GlobalMouseEvent& event) { publish(event); });
}

void MouseEventsMonitor::stop()
{
    // Before the first successful start the connection is empty, and disconnecting it does
    // nothing.
    QObject::disconnect(m_connection);
    m_monitor->stop();
}

MouseEventType MouseEventsMonitor::eventType(GlobalMouseEvent::Type type)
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
    case Type::mouseMoved:
        return MouseEventType::mouseMoved;
    case Type::leftMouseDragged:
        return MouseEventType::leftMouseDragged;
    case Type::rightMouseDragged:
        return MouseEventType::rightMouseDragged;
    }
    Q_UNREACHABLE();
    return MouseEventType::mouseMoved;
}

void MouseEventsMonitor::publish(const GlobalMouseEvent& event) const
{
    // The null window marks the position as global. The timestamp becomes fractional seconds: 1500
    // ms gives 1.5.
    m_mouseEventsSubject.send({QPointF(event.position), nullptr, eventType(event.type),
                               std::chrono::duration<double>(event.timestamp).count()});
}

} // namespace orvel
