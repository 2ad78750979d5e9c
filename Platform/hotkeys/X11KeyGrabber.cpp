#include "Platform/hotkeys/X11KeyGrabber.h"

#include "Platform/dispatch/MainQueue.h"

#include <QCoreApplication>
#include <QPointer>

// The XKB header names a field "explicit", a word of C++.
#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit
#include <xcb/xinput.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace orvel {

namespace {

// The input extension's event mask for master devices: raw key releases, or none.
struct RawReleaseMask {
    explicit RawReleaseMask(bool heard) : bits(heard ? XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE : 0) {}

    xcb_input_event_mask_t header{XCB_INPUT_DEVICE_ALL_MASTER, 1};
    std::uint32_t bits;
};

constexpr quint32 numLockKeysym = 0xff7f; // XK_Num_Lock
constexpr std::uint8_t badAccess = 10;     // the X error of a grab another client holds
// The modifier bits of a key event's state; the rest are buttons and the XKB group.
constexpr std::uint16_t keyModifierBits = 0xff;

std::uint16_t xModifiers(Qt::KeyboardModifiers modifiers)
{
    std::uint16_t mask = 0;
    if (modifiers.testFlag(Qt::ShiftModifier))
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers.testFlag(Qt::ControlModifier))
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers.testFlag(Qt::AltModifier))
        mask |= XCB_MOD_MASK_1;
    if (modifiers.testFlag(Qt::MetaModifier))
        mask |= XCB_MOD_MASK_4;
    return mask;
}

xcb_window_t firstRootWindow(xcb_connection_t* connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

// A held key then repeats as presses alone: the release comes once, when the
// key goes up. The flag is the connection's, so Qt's own key events are
// told the same way.
void turnOnDetectableAutoRepeat(xcb_connection_t* connection)
{
    std::unique_ptr<xcb_xkb_use_extension_reply_t, decltype(&std::free)> xkb(
        xcb_xkb_use_extension_reply(connection,
                                    xcb_xkb_use_extension(connection, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION),
                                    nullptr),
        &std::free);
    if (!xkb || !xkb->supported) {
        qWarning("X11KeyGrabber: the X server has no XKB; a held hot key fires again with every repeat");
        return;
    }
    constexpr std::uint32_t detectable = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    std::free(xcb_xkb_per_client_flags_reply(
        connection,
        xcb_xkb_per_client_flags(connection, XCB_XKB_ID_USE_CORE_KBD, detectable, detectable, 0, 0, 0), nullptr));
}

} // namespace

X11KeyGrabber::X11KeyGrabber(xcb_connection_t* connection, QObject* parent)
    : GlobalKeyGrabber(parent)
    , m_connection(connection)
    , m_root(firstRootWindow(connection))
    , m_keySymbols(xcb_key_symbols_alloc(connection))
{
    turnOnDetectableAutoRepeat(connection);
    checkRawKeyReleases();
    updateLockMasks();
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11KeyGrabber::~X11KeyGrabber()
{
    if (!connectionIsOpen()) {
        // The connection closed with the application and took our grabs with
        // it; the key table may still wait on a reply of that connection.
        (void)m_keySymbols.release();
        return;
    }
    for (const auto& [key, count] : m_physicalGrabs)
        ungrabOnServer(key.first, key.second);
    xcb_flush(m_connection);
}

Result<void, KeyGrabError> X11KeyGrabber::grab(const KeyChord& chord)
{
    assertMainThread("X11KeyGrabber::grab");
    auto acquired = acquire(chord);
    if (acquired.isFailure())
        return Result<void, KeyGrabError>::failure(acquired.error());
    m_grabs.push_back({chord, std::move(acquired).value()});
    return Result<void, KeyGrabError>::success();
}

void X11KeyGrabber::ungrab(const KeyChord& chord)
{
    assertMainThread("X11KeyGrabber::ungrab");
    const auto found = std::find_if(m_grabs.begin(), m_grabs.end(),
                                    [&](const ChordGrab& grab) { return grab.chord == chord; });
    if (found == m_grabs.end())
        return;
    const ChordGrab grab = *found;
    m_grabs.erase(found);
    release(grab);
    if (isGrabbed(chord))
        return;
    for (auto& [keycode, chords] : m_heldKeys)
        std::erase(chords, chord);
}

Result<std::vector<xcb_keycode_t>, KeyGrabError> X11KeyGrabber::acquire(const KeyChord& chord)
{
    using Acquired = Result<std::vector<xcb_keycode_t>, KeyGrabError>;
    if (!connectionIsOpen())
        return Acquired::failure({KeyGrabError::Kind::unsupportedDisplay});
    std::vector<xcb_keycode_t> codes = keycodes(chord.keysym);
    if (codes.empty())
        return Acquired::failure({KeyGrabError::Kind::unknownKey});

    const std::uint16_t modifiers = xModifiers(chord.modifiers);
    std::vector<xcb_keycode_t> notYetGrabbed;
    std::copy_if(codes.begin(), codes.end(), std::back_inserter(notYetGrabbed),
                 [&](xcb_keycode_t code) { return !m_physicalGrabs.contains({code, modifiers}); });
    if (auto grabbed = grabOnServer(notYetGrabbed, modifiers); grabbed.isFailure())
        return Acquired::failure(grabbed.error());
    for (xcb_keycode_t code : codes)
        ++m_physicalGrabs[{code, modifiers}];
    return Acquired::success(std::move(codes));
}

void X11KeyGrabber::release(const ChordGrab& grab)
{
    const std::uint16_t modifiers = xModifiers(grab.chord.modifiers);
    for (xcb_keycode_t code : grab.keycodes) {
        const auto counted = m_physicalGrabs.find({code, modifiers});
        if (counted == m_physicalGrabs.end() || --counted->second > 0)
            continue;
        m_physicalGrabs.erase(counted);
        if (connectionIsOpen())
            ungrabOnServer(code, modifiers);
    }
    if (connectionIsOpen())
        xcb_flush(m_connection);
}

Result<void, KeyGrabError> X11KeyGrabber::grabOnServer(const std::vector<xcb_keycode_t>& codes,
                                                        std::uint16_t modifiers)
{
    // Send every request first and collect the answers after, in one round trip.
    std::vector<xcb_void_cookie_t> cookies;
    for (xcb_keycode_t code : codes) {
        for (std::uint16_t locks : m_lockVariants) {
            // Not owner_events: the press reaches the root window even while
            // one of our own windows has the focus.
            cookies.push_back(xcb_grab_key_checked(m_connection, 0, m_root, modifiers | locks, code,
                                                   XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        }
    }
    std::optional<KeyGrabError> failure;
    for (const xcb_void_cookie_t& cookie : cookies) {
        xcb_generic_error_t* error = xcb_request_check(m_connection, cookie);
        if (!error)
            continue;
        if (!failure) {
            failure = error->error_code == badAccess
                ? KeyGrabError{KeyGrabError::Kind::heldByAnotherProgram}
                : KeyGrabError{KeyGrabError::Kind::serverError, error->error_code};
        }
        std::free(error);
    }
    if (!failure)
        return Result<void, KeyGrabError>::success();

    // A chord that works only with some lock keys would puzzle; give back
    // what was granted. Ungrabbing never touches another client's grabs.
    for (xcb_keycode_t code : codes)
        ungrabOnServer(code, modifiers);
    xcb_flush(m_connection);
    return Result<void, KeyGrabError>::failure(*failure);
}

void X11KeyGrabber::ungrabOnServer(xcb_keycode_t keycode, std::uint16_t modifiers)
{
    for (std::uint16_t locks : m_lockVariants)
        xcb_ungrab_key(m_connection, keycode, m_root, modifiers | locks);
}

void X11KeyGrabber::checkRawKeyReleases()
{
    // Qt has told the server which version of the extension it speaks on this
    // connection; raw events reach the root window during grabs from 2.1 on.
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(m_connection, &xcb_input_id);
    if (!extension || !extension->present)
        return;
    RawReleaseMask releases(true);
    xcb_generic_error_t* error =
        xcb_request_check(m_connection, xcb_input_xi_select_events_checked(m_connection, m_root, 1, &releases.header));
    if (error) {
        qWarning("X11KeyGrabber: the X server sends no raw key releases; a hot key whose window let the "
                 "keyboard go before the key went up may not fire at its next press");
        std::free(error);
        return;
    }
    m_inputOpcode = extension->major_opcode;
    m_hearingRawReleases = true;
    hearRawKeyReleases(false);
}

void X11KeyGrabber::hearRawKeyReleases(bool heard)
{
    // Only while a hot key is down: the rest of the desktop's typing is none
    // of our business, and would wake us at every key.
    if (m_inputOpcode == 0 || m_hearingRawReleases == heard || !connectionIsOpen())
        return;
    RawReleaseMask releases(heard);
    xcb_input_xi_select_events(m_connection, m_root, 1, &releases.header);
    xcb_flush(m_connection);
    m_hearingRawReleases = heard;
}

bool X11KeyGrabber::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    switch (event->response_type & ~0x80) {
    case XCB_KEY_PRESS:
        return handleKeyPress(*reinterpret_cast<const xcb_key_press_event_t*>(event));
    case XCB_KEY_RELEASE:
        return handleKeyRelease(*reinterpret_cast<const xcb_key_release_event_t*>(event));
    case XCB_GE_GENERIC:
        // Qt reads the input extension's other events from the same connection.
        handleGenericEvent(*reinterpret_cast<const xcb_ge_generic_event_t*>(event));
        return false;
    case XCB_MAPPING_NOTIFY:
        // Qt keeps its own keyboard tables up to date from the same event.
        handleMappingNotify(*reinterpret_cast<xcb_mapping_notify_event_t*>(event));
        return false;
    default:
        return false;
    }
}

bool X11KeyGrabber::handleKeyPress(const xcb_key_press_event_t& event)
{
    // A new press: any release of the key still to come belongs to it.
    m_releasedKeys.erase(event.detail);
    if (event.event != m_root)
        return false;
    // Further presses of a held key are the keyboard's auto-repeat.
    if (m_heldKeys.contains(event.detail))
        return true;

    const std::uint16_t modifiers = event.state & keyModifierBits & ~(XCB_MOD_MASK_LOCK | m_numLockMask);
    std::vector<KeyChord> pressed;
    for (const ChordGrab& grab : m_grabs) {
        const bool matches = xModifiers(grab.chord.modifiers) == modifiers
            && std::ranges::find(grab.keycodes, event.detail) != grab.keycodes.end();
        if (matches && std::ranges::find(pressed, grab.chord) == pressed.end())
            pressed.push_back(grab.chord);
    }
    if (pressed.empty())
        return false;

    m_heldKeys[event.detail] = pressed;
    hearRawKeyReleases(true);
    QPointer<X11KeyGrabber> alive(this);
    for (const KeyChord& chord : pressed) {
        // A receiver may ungrab chords, or even drop this grabber.
        if (!alive)
            break;
        if (isGrabbed(chord))
            emit keyPressed(chord);
    }
    return true;
}

bool X11KeyGrabber::handleKeyRelease(const xcb_key_release_event_t& event)
{
    // Its raw release came first and ended the press already.
    if (m_releasedKeys.erase(event.detail) > 0)
        return true;
    // A window of ours that took the whole keyboard while the key was down
    // (as the capture scene's overlay does on its hot key) hears its release
    // in place of the root window: the key is up all the same, and the next
    // press is a press again, not the keyboard's repeat.
    return endPress(event.detail);
}

void X11KeyGrabber::handleGenericEvent(const xcb_ge_generic_event_t& event)
{
    if (m_inputOpcode == 0 || event.extension != m_inputOpcode || event.event_type != XCB_INPUT_RAW_KEY_RELEASE)
        return;
    const xcb_keycode_t keycode = reinterpret_cast<const xcb_input_raw_key_release_event_t&>(event).detail;
    if (endPress(keycode))
        m_releasedKeys.insert(keycode);
}

bool X11KeyGrabber::endPress(xcb_keycode_t keycode)
{
    const auto held = m_heldKeys.find(keycode);
    if (held == m_heldKeys.end())
        return false;
    const std::vector<KeyChord> released = held->second;
    m_heldKeys.erase(held);
    if (m_heldKeys.empty())
        hearRawKeyReleases(false);

    QPointer<X11KeyGrabber> alive(this);
    for (const KeyChord& chord : released) {
        if (!alive)
            break;
        if (isGrabbed(chord))
            emit keyReleased(chord);
    }
    return true;
}

void X11KeyGrabber::handleMappingNotify(xcb_mapping_notify_event_t& event)
{
    if (event.request == XCB_MAPPING_POINTER)
        return;
    xcb_refresh_keyboard_mapping(m_keySymbols.get(), &event);
    // At once, so that the key events after the change meet the new grabs.
    renewGrabs();
}

void X11KeyGrabber::renewGrabs()
{
    if (!connectionIsOpen())
        return;
    for (const auto& [key, count] : m_physicalGrabs)
        ungrabOnServer(key.first, key.second);
    m_physicalGrabs.clear();
    m_heldKeys.clear();
    hearRawKeyReleases(false);
    updateLockMasks();

    std::vector<std::pair<KeyChord, KeyGrabError>> lost;
    for (ChordGrab& grab : m_grabs) {
        auto acquired = acquire(grab.chord);
        if (acquired.isSuccess()) {
            grab.keycodes = std::move(acquired).value();
        } else {
            // Kept without keys: a later mapping may bring the key back.
            if (!grab.keycodes.empty())
                lost.emplace_back(grab.chord, acquired.error());
            grab.keycodes.clear();
        }
    }
    xcb_flush(m_connection);
    for (const auto& [chord, error] : lost)
        emit grabLost(chord, error);
}

bool X11KeyGrabber::isGrabbed(const KeyChord& chord) const
{
    return std::ranges::any_of(m_grabs, [&](const ChordGrab& grab) { return grab.chord == chord; });
}

std::vector<xcb_keycode_t> X11KeyGrabber::keycodes(quint32 keysym) const
{
    std::vector<xcb_keycode_t> codes;
    xcb_keycode_t* found = xcb_key_symbols_get_keycode(m_keySymbols.get(), keysym);
    if (!found)
        return codes;
    for (const xcb_keycode_t* code = found; *code != XCB_NO_SYMBOL; ++code)
        codes.push_back(*code);
    std::free(found);
    return codes;
}

void X11KeyGrabber::updateLockMasks()
{
    m_numLockMask = numLockMask();
    m_lockVariants = {0, XCB_MOD_MASK_LOCK};
    if (m_numLockMask != 0 && m_numLockMask != XCB_MOD_MASK_LOCK) {
        m_lockVariants.push_back(m_numLockMask);
        m_lockVariants.push_back(m_numLockMask | XCB_MOD_MASK_LOCK);
    }
}

std::uint16_t X11KeyGrabber::numLockMask() const
{
    const std::vector<xcb_keycode_t> numLockKeys = keycodes(numLockKeysym);
    if (numLockKeys.empty())
        return 0;
    std::unique_ptr<xcb_get_modifier_mapping_reply_t, decltype(&std::free)> mapping(
        xcb_get_modifier_mapping_reply(m_connection, xcb_get_modifier_mapping(m_connection), nullptr), &std::free);
    if (!mapping)
        return 0;
    const xcb_keycode_t* table = xcb_get_modifier_mapping_keycodes(mapping.get());
    const int perModifier = mapping->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int column = 0; column < perModifier; ++column) {
            if (std::ranges::find(numLockKeys, table[modifier * perModifier + column]) != numLockKeys.end())
                return static_cast<std::uint16_t>(1u << modifier);
        }
    }
    return 0;
}

bool X11KeyGrabber::connectionIsOpen() const
{
    // Qt closes its connection while the application object goes away; after
    // that there is no application and the pointer must not be used.
    return QCoreApplication::instance() && !xcb_connection_has_error(m_connection);
}

} // namespace orvel
