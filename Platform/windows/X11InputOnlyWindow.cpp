/*
 * Catches mouse buttons and drags over a rectangle by means of an invisible X window placed just
 * below another window. The first successful covering creates the window; later ones move, resize
 * and restack it, and uncovering only unmaps it for reuse. Its events reach the native event
 * filter, which turns them into MouseEvent values and hands them to the handler. The filter
 * divides by the ratio stored at the last covering, and pairs presses into double clicks through
 * the last press.
 */
#include "Platform/windows/X11InputOnlyWindow.h"

#include "Platform/dispatch/MainQueue.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QStyleHints>
#include <QWindow>

#include <cstdlib>

namespace orvel {

namespace {

// Buttons 4 and up, the wheel steps among them, give NoButton, which the event filter takes as the
// sign to drop the event.
Qt::MouseButton buttonOf(xcb_button_t detail)
{
    switch (detail) {
    case 1:
        return Qt::LeftButton;
    case 2:
        return Qt::MiddleButton;
    case 3:
        return Qt::RightButton;
    default:
        return Qt::NoButton;
    }
}

Qt::MouseButtons buttonsOf(std::uint16_t state)
{
    Qt::MouseButtons buttons;
    buttons.setFlag(Qt::LeftButton, state & XCB_BUTTON_MASK_1);
    buttons.setFlag(Qt::MiddleButton, state & XCB_BUTTON_MASK_2);
    buttons.setFlag(Qt::RightButton, state & XCB_BUTTON_MASK_3);
    return buttons;
}

Qt::KeyboardModifiers modifiersOf(std::uint16_t state)
{
    Qt::KeyboardModifiers modifiers;
    modifiers.setFlag(Qt::ShiftModifier, state & XCB_MOD_MASK_SHIFT);
    modifiers.setFlag(Qt::ControlModifier, state & XCB_MOD_MASK_CONTROL);
    modifiers.setFlag(Qt::AltModifier, state & XCB_MOD_MASK_1);
    modifiers.setFlag(Qt::MetaModifier, state & XCB_MOD_MASK_4);
    return modifiers;
}

} // namespace

X11InputOnlyWindow::X11InputOnlyWindow(xcb_connection_t* connection, MouseHandler handler)
    : m_connection(connection)
    , m_handler(std::move(handler))
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11InputOnlyWindow::~X11InputOnlyWindow()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    // The window went with the connection when the application closed it.
    if (m_window != XCB_NONE && QCoreApplication::instance() && !xcb_connection_has_error(m_connection)) {
        xcb_destroy_window(m_connection, m_window);
        xcb_flush(m_connection);
    }
}

// An empty rectangle, or a window whose top level cannot be found, ends any covering instead of
// leaving the old one in place.
void X11InputOnlyWindow::cover(QWindow& above, const QRect& rect)
{
    assertMainThread("X11InputOnlyWindow::cover");
    xcb_window_t root = XCB_NONE;
    const xcb_window_t sibling = topLevelOf(static_cast<xcb_window_t>(above.winId()), root);
    if (sibling == XCB_NONE || rect.isEmpty())
        return uncover();
    if (m_window == XCB_NONE)
        create(root);
    // The server counts device pixels.
    m_ratio = above.devicePixelRatio();
    // Rounds outwards so that no partly covered pixel is missed. At ratio 1.5, x 1 and width 3
    // span 1.5 to 6, which gives pixels 1 to 5.
    const QRect native(QPoint(qFloor(rect.x() * m_ratio), qFloor(rect.y() * m_ratio)),
                       QPoint(qCeil((rect.right() + 1) * m_ratio) - 1, qCeil((rect.bottom() + 1) * m_ratio) - 1));
    const std::uint32_t values[] = {
        static_cast<std::uint32_t>(native.x()),
        static_cast<std::uint32_t>(native.y()),
        static_cast<std::uint32_t>(native.width()),
        static_cast<std::uint32_t>(native.height()),
        sibling,
        XCB_STACK_MODE_BELOW,
    };
    // Siblings must share a parent, hence the top level found above rather than the window itself.
    // Mapping comes after this, so the window first appears in its final place.
    xcb_configure_window(m_connection, m_window,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH
                             | XCB_CONFIG_WINDOW_HEIGHT | XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE,
                         values);
    if (!m_covering)
        xcb_map_window(m_connection, m_window);
    xcb_flush(m_connection);
    m_covering = true;
}

void X11InputOnlyWindow::uncover()
{
    assertMainThread("X11InputOnlyWindow::uncover");
    if (!std::exchange(m_covering, false))
        return;
    xcb_unmap_window(m_connection, m_window);
    xcb_flush(m_connection);
    // A press from before the uncovering must not become the first half of a later double click.
    m_lastPress.reset();
}

void X11InputOnlyWindow::create(xcb_window_t root)
{
    m_window = xcb_generate_id(m_connection);
    // No window manager frames or moves it; it only takes the mouse.
    const std::uint32_t values[] = {
        1,
        XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_BUTTON_MOTION,
    };
    // An InputOnly window must have depth 0 and border 0, and no window may have size 0, so it
    // starts at 1 by 1 until cover() configures it. With the button-motion mask, moves arrive only
    // while a button is held.
    xcb_create_window(m_connection, 0, m_window, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
}

// Climbs parent by parent until the parent is the root: for a client inside a frame, the first
// step moves to the frame and the second returns it. Also reports the root, which create() needs
// as the parent. A failed query gives XCB_NONE.
xcb_window_t X11InputOnlyWindow::topLevelOf(xcb_window_t window, xcb_window_t& root) const
{
    while (window != XCB_NONE) {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr);
        if (!tree)
            return XCB_NONE;
        root = tree->root;
        const xcb_window_t parent = tree->parent;
        std::free(tree);
        if (parent == root)
            return window;
        window = parent;
    }
    return XCB_NONE;
}

int X11InputOnlyWindow::clickCount(const QPointF& position, xcb_timestamp_t time)
{
    const QStyleHints* hints = QGuiApplication::styleHints();
    // The count must be 1 for a press to pair, so three quick presses count 1, 2, 1. The unsigned
    // subtraction stays right when the server's 32-bit time wraps around.
    const bool again = m_lastPress && m_lastPress->count == 1
        && time - m_lastPress->time < static_cast<xcb_timestamp_t>(hints->mouseDoubleClickInterval())
        && (position - m_lastPress->position).manhattanLength() <= hints->mouseDoubleClickDistance();
    m_lastPress = Press{position, time, again ? 2 : 1};
    return m_lastPress->count;
}

bool X11InputOnlyWindow::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (m_window == XCB_NONE || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only marks events sent by another client; the type is in the rest.
    const std::uint8_t type = event->response_type & ~0x80;
    if (type != XCB_BUTTON_PRESS && type != XCB_BUTTON_RELEASE && type != XCB_MOTION_NOTIFY)
        return false;
    // Press, release and motion events share their layout.
    const auto* pointer = reinterpret_cast<const xcb_button_press_event_t*>(event);
    if (pointer->event != m_window)
        return false;
    // Root coordinates, not the window's own: at ratio 2, root_x 300 becomes 150.
    const QPointF position = QPointF(pointer->root_x, pointer->root_y) / m_ratio;
    MouseEvent caught{MouseEventType::move, position, Qt::NoButton, buttonsOf(pointer->state),
                      modifiersOf(pointer->state), 1};
    if (type != XCB_MOTION_NOTIFY) {
        caught.button = buttonOf(pointer->detail);
        // Wheel steps and further buttons are not the scene's.
        if (caught.button == Qt::NoButton)
            return true;
        // The state is the one before the event.
        const bool pressed = type == XCB_BUTTON_PRESS;
        caught.type = pressed ? MouseEventType::press : MouseEventType::release;
        // A left press arrives without the left button in its state, so it is added; a left
        // release still carries it, so it is taken out.
        caught.buttons.setFlag(caught.button, pressed);
        if (pressed)
            caught.clickCount = clickCount(position, pointer->time);
    }
    m_handler(caught);
    // True ends the handling here, so Qt does not process the event further.
    return true;
}

} // namespace orvel
