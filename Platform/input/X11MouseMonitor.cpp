/*
 * Listens for raw mouse input on an X connection of its own and reports it on the main thread.
 * Starting opens the connection, selects the events on the root window and launches a reader
 * thread, which turns what arrives into native events and queues them to the monitor's own thread,
 * where they are emitted with logical coordinates. The connection, opcode and wake descriptor are
 * set before the thread starts and dropped only after it is joined, so the reader uses them
 * without a lock. A generation number, changed at each start and stop, discards events still
 * queued from an earlier run.
 */
#include "Platform/input/X11MouseMonitor.h"

#include "Platform/dispatch/MainQueue.h"
#include "Platform/display/ScreenCoordinates.h"
#include "Platform/display/X11Connection.h"

#include <xcb/xinput.h>

#include <cstdlib>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace orvel {

namespace {

using Type = GlobalMouseEvent::Type;

constexpr std::uint32_t leftButton = 1;
constexpr std::uint32_t rightButton = 3;

// What a pointer query says about a motion: which button is held decides
// whether the mouse was dragged.
Type motionType(std::uint16_t buttonMask)
{
    // The left button is tested first, so a motion with both buttons held counts as a left drag.
    if (buttonMask & XCB_KEY_BUT_MASK_BUTTON_1)
        return Type::leftMouseDragged;
    if (buttonMask & XCB_KEY_BUT_MASK_BUTTON_3)
        return Type::rightMouseDragged;
    return Type::mouseMoved;
}

// Gives nothing for other buttons, such as the middle one (2) or the wheel (4 and 5), so they are
// never reported.
std::optional<Type> buttonType(std::uint32_t button, bool pressed)
{
    if (button == leftButton)
        return pressed ? Type::leftMouseDown : Type::leftMouseUp;
    if (button == rightButton)
        return pressed ? Type::rightMouseDown : Type::rightMouseUp;
    return std::nullopt;
}

} // namespace

X11MouseMonitor::X11MouseMonitor() = default;

X11MouseMonitor::~X11MouseMonitor()
{
    stop();
}

Result<void, GlobalMouseMonitorError> X11MouseMonitor::start(Events events)
{
    assertMainThread("X11MouseMonitor::start");
    // Ends an earlier run first: assigning to a std::thread that is still joinable would terminate
    // the program.
    stop();
    m_connection = std::make_unique<X11Connection>();
    if (const auto selected = selectRawEvents(events); selected.isFailure()) {
        m_connection.reset();
        return selected;
    }
    m_wakeFd = eventfd(0, EFD_CLOEXEC);
    m_stopping = false;
    ++m_generation;
    // The generation is copied into the thread, so m_generation itself is touched on the main
    // thread only.
    m_reader = std::thread([this, generation = m_generation] { readEvents(generation); });
    return Result<void, GlobalMouseMonitorError>::success();
}

void X11MouseMonitor::stop()
{
    assertMainThread("X11MouseMonitor::stop");
    // Raised even when no reader runs. After a first start the generation is 2; stopping makes it
    // 3, and events still queued with 2 are dropped on delivery.
    ++m_generation;
    if (!m_reader.joinable())
        return;
    // Set before the wake-up is written, so that the reader, once poll() returns, finds the flag
    // already raised and leaves its loop.
    m_stopping = true;
    const std::uint64_t wake = 1;
    (void)::write(m_wakeFd, &wake, sizeof wake);
    m_reader.join();
    ::close(m_wakeFd);
    m_wakeFd = -1;
    m_connection.reset();
}

Result<void, GlobalMouseMonitorError> X11MouseMonitor::selectRawEvents(Events events)
{
    using Failure = GlobalMouseMonitorError;
    const auto failure = [](Failure::Kind kind) { return Result<void, Failure>::failure(Failure{kind}); };
    if (!m_connection->isOpen())
        return failure(Failure::Kind::unsupportedDisplay);
    xcb_connection_t* connection = m_connection->get();

    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_input_id);
    if (!extension || !extension->present)
        return failure(Failure::Kind::noInputExtension);
    m_inputOpcode = extension->major_opcode;
    // Raw events reach the root window during other clients' grabs from 2.1 on.
    xcb_input_xi_query_version_reply_t* version
        = xcb_input_xi_query_version_reply(connection, xcb_input_xi_query_version(connection, 2, 2), nullptr);
    // Version 2.1 or 3.0 passes, 2.0 does not.
    const bool recentEnough = version
        && (version->major_version > 2 || (version->major_version == 2 && version->minor_version >= 1));
    std::free(version);
    if (!recentEnough)
        return failure(Failure::Kind::noInputExtension);

    // The request expects the mask words straight after the header, whose length of 1 announces
    // the single word in bits.
    struct {
        xcb_input_event_mask_t header;
        std::uint32_t bits;
    } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
           XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE};
    if (events == Events::buttonsAndMotion)
        mask.bits |= XCB_INPUT_XI_EVENT_MASK_RAW_MOTION;
    // The checked form waits for the server's verdict, so a refusal is known here and not left as
    // an error among the events.
    xcb_generic_error_t* error = xcb_request_check(
        connection, xcb_input_xi_select_events_checked(connection, m_connection->root(), 1, &mask.header));
    if (error) {
        std::free(error);
        return failure(Failure::Kind::selectionRefused);
    }
    return Result<void, GlobalMouseMonitorError>::success();
}

void X11MouseMonitor::readEvents(quint64 generation)
{
    xcb_connection_t* connection = m_connection->get();
    pollfd watched[2] = {{xcb_get_file_descriptor(connection), POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
    while (!m_stopping && !xcb_connection_has_error(connection)) {
        // Empties xcb's own queue before sleeping. The pointer query in translate() may read
        // further events into that queue while it waits for its reply, and poll() on the
        // descriptor would not show those.
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            if (const std::optional<NativeEvent> translated = translate(event)) {
                QMetaObject::invokeMethod(
                    this, [this, event = *translated, generation] { deliver(event, generation); },
                    Qt::QueuedConnection);
            }
            std::free(event);
        }
        if (::poll(watched, 2, -1) < 0 && errno != EINTR)
            return;
    }
}

std::optional<X11MouseMonitor::NativeEvent> X11MouseMonitor::translate(const void* genericEvent)
{
    const auto* event = static_cast<const xcb_ge_generic_event_t*>(genericEvent);
    // The top bit only marks events sent by another client, so it is masked off before the type is
    // compared.
    if ((event->response_type & ~0x80) != XCB_GE_GENERIC || event->extension != m_inputOpcode)
        return std::nullopt;
    // Raw presses, releases and motions share one layout, so this type serves for all three.
    const auto* raw = static_cast<const xcb_input_raw_button_press_event_t*>(genericEvent);

    xcb_connection_t* connection = m_connection->get();
    // A round trip to the server for each raw event. Position and buttons are those at the time of
    // the query, which may be slightly later than the event.
    xcb_query_pointer_reply_t* pointer
        = xcb_query_pointer_reply(connection, xcb_query_pointer(connection, m_connection->root()), nullptr);
    if (!pointer)
        return std::nullopt;
    const QPoint position(pointer->root_x, pointer->root_y);
    const std::uint16_t buttons = pointer->mask;
    std::free(pointer);

    std::optional<Type> type;
    switch (raw->event_type) {
    case XCB_INPUT_RAW_BUTTON_PRESS:
        type = buttonType(raw->detail, true);
        break;
    case XCB_INPUT_RAW_BUTTON_RELEASE:
        type = buttonType(raw->detail, false);
        break;
    case XCB_INPUT_RAW_MOTION:
        type = motionType(buttons);
        break;
    default:
        break;
    }
    if (!type)
        return std::nullopt;
    return NativeEvent{*type, position, raw->time};
}

void X11MouseMonitor::deliver(const NativeEvent& event, quint64 generation)
{
    // Both numbers are compared on the main thread, where start() and stop() change m_generation,
    // so no event is emitted after stop() has returned.
    if (generation != m_generation)
        return;
    emit mouseEvent({event.type, ScreenCoordinates::toLogical(event.nativePosition), event.nativePosition,
                     std::chrono::milliseconds(event.time)});
}

} // namespace orvel
