/*
 * Lists the windows a user sees on an X desktop, front to back, with their titles, program
 * classes, levels and frames. Each call takes the ids from the window manager's stacking list or,
 * when no manager answers, from the root's children, and reverses them. It then reads the
 * properties of all of them in one batch, drops what is not shown, and converts the frames to Qt's
 * coordinates. The EWMH atoms fetched once by the constructor serve every later call; without them
 * the list is empty.
 */
#include "Platform/windows/X11WindowList.h"

#include "Platform/display/ScreenCoordinates.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace orvel {

namespace {

// The _NET_WM_DESKTOP value of a window that is on every desktop.
constexpr std::uint32_t allDesktops = 0xffffffff;
// Counted in 32-bit units, as the property request takes it: 4096 bytes of text.
constexpr std::uint32_t longestText = 1024;

// Replies from xcb are allocated with malloc, so they must go back through free, not delete.
struct FreeDeleter {
    void operator()(void* reply) const { std::free(reply); }
};
template<class Reply>
using ReplyPointer = std::unique_ptr<Reply, FreeDeleter>;

std::vector<xcb_atom_t> atomsOf(xcb_ewmh_connection_t* ewmh, xcb_get_property_cookie_t cookie)
{
    xcb_ewmh_get_atoms_reply_t atoms;
    if (!xcb_ewmh_get_atoms_reply(ewmh, cookie, &atoms, nullptr))
        return {};
    // The atoms lie inside the reply, so they are copied out before the wipe releases it.
    std::vector<xcb_atom_t> list(atoms.atoms, atoms.atoms + atoms.atoms_len);
    xcb_ewmh_get_atoms_reply_wipe(&atoms);
    return list;
}

// Keeps a missing property apart from the value 0, which is a valid desktop number.
std::optional<std::uint32_t> cardinalOf(xcb_ewmh_connection_t* ewmh, xcb_get_property_cookie_t cookie)
{
    std::uint32_t value = 0;
    if (!xcb_ewmh_get_cardinal_reply(ewmh, cookie, &value, nullptr))
        return std::nullopt;
    return value;
}

QString utf8TextOf(xcb_ewmh_connection_t* ewmh, xcb_get_property_cookie_t cookie)
{
    xcb_ewmh_get_utf8_strings_reply_t text;
    if (!xcb_ewmh_get_wm_name_reply(ewmh, cookie, &text, nullptr))
        return {};
    // The text has no closing zero to rely on, so its length is passed along.
    const QString name = QString::fromUtf8(text.strings, static_cast<qsizetype>(text.strings_len));
    xcb_ewmh_get_utf8_strings_reply_wipe(&text);
    return name;
}

// The texts of a STRING property, which may hold several, each ended by a zero.
QStringList latin1TextsOf(xcb_connection_t* connection, xcb_get_property_cookie_t cookie)
{
    const ReplyPointer<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection, cookie, nullptr));
    if (!reply || reply->format != 8)
        return {};
    const QByteArray bytes(static_cast<const char*>(xcb_get_property_value(reply.get())),
                           xcb_get_property_value_length(reply.get()));
    // The zero after the last text yields one more, empty entry: two texts, each ended by a zero,
    // split into three.
    QStringList texts;
    for (const QByteArray& text : bytes.split('\0'))
        texts.append(QString::fromLatin1(text));
    return texts;
}

bool contains(const std::vector<xcb_atom_t>& atoms, xcb_atom_t atom)
{
    return std::find(atoms.begin(), atoms.end(), atom) != atoms.end();
}

} // namespace

// What the server told about one window, gathered before it is decided whether the window is
// listed. An empty desktop or pid means that the window does not state it.
struct X11WindowList::Candidate {
    xcb_window_t id = XCB_WINDOW_NONE;
    bool viewable = false;
    bool overrideRedirect = false;
    // Device pixels, the window's border included.
    QRect outerGeometry;
    std::vector<xcb_atom_t> types;
    std::vector<xcb_atom_t> states;
    std::optional<std::uint32_t> desktop;
    std::optional<std::uint32_t> pid;
    xcb_ewmh_get_extents_reply_t frameExtents{};
    QString name;
    QString ownerName;
};

X11WindowList::X11WindowList()
{
    if (!m_connection.isOpen())
        return;
    xcb_intern_atom_cookie_t* cookies = xcb_ewmh_init_atoms(m_connection.get(), &m_ewmh);
    m_ewmhReady = xcb_ewmh_init_atoms_replies(&m_ewmh, cookies, nullptr) != 0;
}

X11WindowList::~X11WindowList()
{
    // Only a completed set-up has atoms to release.
    if (m_ewmhReady)
        xcb_ewmh_connection_wipe(&m_ewmh);
}

std::vector<DesktopWindow> X11WindowList::onScreenWindows() const
{
    if (!m_ewmhReady || !m_connection.isOpen())
        return {};
    // The fallback is for a missing window manager only: an empty list from a running one stays
    // empty.
    std::vector<xcb_window_t> backToFront = managedClients().value_or(rootChildren());
    std::reverse(backToFront.begin(), backToFront.end());
    const std::optional<std::uint32_t> desktop = currentDesktop();

    std::vector<DesktopWindow> windows;
    for (const Candidate& candidate : describe(backToFront)) {
        if (!isShown(candidate, desktop))
            continue;
        const auto& extents = candidate.frameExtents;
        // The extents widen the rectangle on each side: 800 by 600 at (100, 100) with 2 left, 30
        // top, 2 right and 2 bottom becomes 804 by 632 at (98, 70).
        const QRect frame = candidate.outerGeometry.adjusted(
            -static_cast<int>(extents.left), -static_cast<int>(extents.top), static_cast<int>(extents.right),
            static_cast<int>(extents.bottom));
        windows.push_back({candidate.id, candidate.name, candidate.ownerName, level(candidate),
                           ScreenCoordinates::toLogical(frame)});
    }
    return windows;
}

std::optional<std::vector<xcb_window_t>> X11WindowList::managedClients() const
{
    // A window manager that went away may leave its lists on the root; its
    // check window then no longer names itself.
    const xcb_window_t root = m_connection.root();
    xcb_window_t check = XCB_WINDOW_NONE;
    if (!xcb_ewmh_get_supporting_wm_check_reply(&m_ewmh, xcb_ewmh_get_supporting_wm_check(&m_ewmh, root), &check,
                                                nullptr))
        return std::nullopt;
    xcb_window_t confirmed = XCB_WINDOW_NONE;
    // Asks the check window for the same property. If that window is gone the request fails, and
    // the lists on the root are not used.
    if (!xcb_ewmh_get_supporting_wm_check_reply(&m_ewmh, xcb_ewmh_get_supporting_wm_check(&m_ewmh, check),
                                                &confirmed, nullptr)
        || confirmed != check)
        return std::nullopt;

    xcb_ewmh_get_windows_reply_t clients;
    if (!xcb_ewmh_get_client_list_stacking_reply(&m_ewmh, xcb_ewmh_get_client_list_stacking(&m_ewmh, 0), &clients,
                                                 nullptr))
        return std::nullopt;
    std::vector<xcb_window_t> list(clients.windows, clients.windows + clients.windows_len);
    xcb_ewmh_get_windows_reply_wipe(&clients);
    return list;
}

// The server gives the children back to front, like the client list. Unmapped and
// override-redirect ones are among them until isShown() drops them.
std::vector<xcb_window_t> X11WindowList::rootChildren() const
{
    xcb_connection_t* connection = m_connection.get();
    const ReplyPointer<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, m_connection.root()), nullptr));
    if (!tree)
        return {};
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    return std::vector<xcb_window_t>(children, children + xcb_query_tree_children_length(tree.get()));
}

// Keeps the order of the ids, but the result may be shorter, since windows that vanish in the
// meantime are left out. Indexes into it therefore do not match those of the argument.
std::vector<X11WindowList::Candidate> X11WindowList::describe(const std::vector<xcb_window_t>& windows) const
{
    xcb_connection_t* connection = m_connection.get();
    struct Cookies {
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_geometry_cookie_t geometry;
        xcb_translate_coordinates_cookie_t position;
        xcb_get_property_cookie_t types, states, desktop, pid, extents, netName, name, windowClass;
    };
    // Every question first, then the answers: one round trip for the list.
    std::vector<Cookies> cookies;
    cookies.reserve(windows.size());
    for (xcb_window_t window : windows) {
        // None of these calls waits; each only returns a cookie to fetch its answer with.
        cookies.push_back({
            xcb_get_window_attributes(connection, window),
            xcb_get_geometry(connection, window),
            xcb_translate_coordinates(connection, window, m_connection.root(), 0, 0),
            xcb_ewmh_get_wm_window_type(&m_ewmh, window),
            xcb_ewmh_get_wm_state(&m_ewmh, window),
            xcb_ewmh_get_wm_desktop(&m_ewmh, window),
            xcb_ewmh_get_wm_pid(&m_ewmh, window),
            xcb_ewmh_get_frame_extents(&m_ewmh, window),
            xcb_ewmh_get_wm_name(&m_ewmh, window),
            xcb_get_property(connection, 0, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, longestText),
            xcb_get_property(connection, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, longestText),
        });
    }

    std::vector<Candidate> candidates;
    candidates.reserve(windows.size());
    for (std::size_t index = 0; index < windows.size(); ++index) {
        const Cookies& asked = cookies[index];
        Candidate candidate;
        candidate.id = windows[index];
        const ReplyPointer<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(connection, asked.attributes, nullptr));
        const ReplyPointer<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(connection, asked.geometry, nullptr));
        const ReplyPointer<xcb_translate_coordinates_reply_t> position(
            xcb_translate_coordinates_reply(connection, asked.position, nullptr));
        candidate.types = atomsOf(&m_ewmh, asked.types);
        candidate.states = atomsOf(&m_ewmh, asked.states);
        candidate.desktop = cardinalOf(&m_ewmh, asked.desktop);
        candidate.pid = cardinalOf(&m_ewmh, asked.pid);
        // A window without a frame, or one that states no extents, keeps the outer geometry as its
        // frame.
        if (!xcb_ewmh_get_frame_extents_reply(&m_ewmh, asked.extents, &candidate.frameExtents, nullptr))
            candidate.frameExtents = {};
        candidate.name = utf8TextOf(&m_ewmh, asked.netName);
        const QStringList plainNames = latin1TextsOf(connection, asked.name);
        // The UTF-8 title is preferred; WM_NAME, read as Latin-1, fills in only when that one is
        // missing or empty.
        if (candidate.name.isEmpty() && !plainNames.isEmpty())
            candidate.name = plainNames.first();
        // WM_CLASS holds the instance name, then the class name.
        const QStringList classNames = latin1TextsOf(connection, asked.windowClass);
        // The second text, or an empty one when the property is missing or holds fewer.
        candidate.ownerName = classNames.value(1);
        // Checked only after every answer has been fetched, since unfetched replies would pile up
        // in the connection.
        if (!attributes || !geometry || !position)
            continue;
        candidate.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        candidate.overrideRedirect = attributes->override_redirect != 0;
        const int border = geometry->border_width;
        // The translated origin lies inside the border, and the size leaves the border out. With
        // origin (50, 40), border 2 and size 100 by 80, the result is 104 by 84 at (48, 38).
        candidate.outerGeometry = QRect(position->dst_x - border, position->dst_y - border,
                                        geometry->width + 2 * border, geometry->height + 2 * border);
        candidates.push_back(std::move(candidate));
    }
    return candidates;
}

// Without an answer, isShown() does not filter by desktop at all.
std::optional<std::uint32_t> X11WindowList::currentDesktop() const
{
    std::uint32_t desktop = 0;
    if (!xcb_ewmh_get_current_desktop_reply(&m_ewmh, xcb_ewmh_get_current_desktop(&m_ewmh, 0), &desktop, nullptr))
        return std::nullopt;
    return desktop;
}

bool X11WindowList::isShown(const Candidate& candidate, std::optional<std::uint32_t> desktop) const
{
    if (!candidate.viewable || candidate.overrideRedirect || candidate.outerGeometry.isEmpty())
        return false;
    // The hidden state is how a window manager marks minimised windows.
    if (contains(candidate.states, m_ewmh._NET_WM_STATE_HIDDEN) || contains(candidate.types, m_ewmh._NET_WM_WINDOW_TYPE_DESKTOP))
        return false;
    // An empty pid never equals a number, so a window that does not state its process stays in the
    // list.
    if (candidate.pid == static_cast<std::uint32_t>(::getpid()))
        return false;
    // In doubt the window counts as shown. With desktop 1 current, a window on 1, on all desktops
    // or on none stated passes, and one on 0 does not.
    return !desktop || !candidate.desktop || *candidate.desktop == *desktop || *candidate.desktop == allDesktops;
}

DesktopWindow::Level X11WindowList::level(const Candidate& candidate) const
{
    // The state is tested before the type, so a normal window kept above the others is raised.
    if (contains(candidate.states, m_ewmh._NET_WM_STATE_ABOVE))
        return DesktopWindow::Level::raised;
    // The first type is the one the program prefers; without one a window is normal.
    if (candidate.types.empty())
        return DesktopWindow::Level::normal;
    // Only the first type counts: a dock that also names the normal type as its second choice is
    // still raised.
    const xcb_atom_t preferred = candidate.types.front();
    return preferred == m_ewmh._NET_WM_WINDOW_TYPE_NORMAL || preferred == m_ewmh._NET_WM_WINDOW_TYPE_DIALOG
        ? DesktopWindow::Level::normal
        : DesktopWindow::Level::raised;
}

} // namespace orvel
