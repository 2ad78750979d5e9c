#pragma once

#include "Platform/PlatformCapabilities.h"
#include "Platform/hotkeys/GlobalKeyGrabber.h"

#include <QAbstractNativeEventFilter>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace orvel {

// Desktop-wide key grabs on the X server's root window, made on the
// application's own X connection and read back through a native event filter.
//
// Every chord is grabbed once for each state of Caps Lock and Num Lock, so that
// the lock keys never stop a hot key. A chord another client holds is refused
// as a whole. When the keyboard mapping changes, the keysyms are looked up
// again and every grab is renewed on the keys that now carry them.
//
// A hot key's key goes up where the X server sends it: to the root window
// while the grab the press began holds, but elsewhere once a window of ours
// took the keyboard and let it go again before the key went up. So while a
// hot key is down, the desktop's key releases are heard as raw input events as
// well, which the server sends whoever holds the keyboard.
class X11KeyGrabber final : public GlobalKeyGrabber, private QAbstractNativeEventFilter {
    Q_OBJECT

public:
    static constexpr PlatformCapabilities capabilities = PlatformCapability::globalKeys;

    // The connection must be the application's own (the one Qt reads events
    // from); the grabs are made on its first screen's root window.
    explicit X11KeyGrabber(xcb_connection_t* connection, QObject* parent = nullptr);
    ~X11KeyGrabber() override;

    Result<void, KeyGrabError> grab(const KeyChord& chord) override;
    void ungrab(const KeyChord& chord) override;

private:
    // One grab() call; its key codes are empty while the keysym has no key.
    struct ChordGrab {
        KeyChord chord;
        std::vector<xcb_keycode_t> keycodes;
    };
    using PhysicalKey = std::pair<xcb_keycode_t, std::uint16_t>;

    struct KeySymbolsDeleter {
        void operator()(xcb_key_symbols_t* symbols) const { xcb_key_symbols_free(symbols); }
    };

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    bool handleKeyPress(const xcb_key_press_event_t& event);
    bool handleKeyRelease(const xcb_key_release_event_t& event);
    void handleGenericEvent(const xcb_ge_generic_event_t& event);
    // Ends the press of a held key, once per time it goes up; whether it was held.
    bool endPress(xcb_keycode_t keycode);
    // Whether the server sends raw key releases; none are heard yet.
    void checkRawKeyReleases();
    void hearRawKeyReleases(bool heard);
    void handleMappingNotify(xcb_mapping_notify_event_t& event);

    Result<std::vector<xcb_keycode_t>, KeyGrabError> acquire(const KeyChord& chord);
    void release(const ChordGrab& grab);
    Result<void, KeyGrabError> grabOnServer(const std::vector<xcb_keycode_t>& keycodes, std::uint16_t modifiers);
    void ungrabOnServer(xcb_keycode_t keycode, std::uint16_t modifiers);
    void renewGrabs();
    bool isGrabbed(const KeyChord& chord) const;

    std::vector<xcb_keycode_t> keycodes(quint32 keysym) const;
    void updateLockMasks();
    // The modifier that the Num Lock key sets, or 0 when no modifier carries it.
    std::uint16_t numLockMask() const;
    bool connectionIsOpen() const;

    xcb_connection_t* m_connection;
    xcb_window_t m_root;
    std::unique_ptr<xcb_key_symbols_t, KeySymbolsDeleter> m_keySymbols;
    std::uint16_t m_numLockMask = 0;
    // Every combination of Caps Lock and Num Lock a grab is made for.
    std::vector<std::uint16_t> m_lockVariants;
    std::vector<ChordGrab> m_grabs;
    // How many chord grabs share each key-and-modifiers grab on the server.
    std::map<PhysicalKey, int> m_physicalGrabs;
    // Keys whose press was delivered, with the chords that fired, until they go up.
    std::map<xcb_keycode_t, std::vector<KeyChord>> m_heldKeys;
    // The opcode of the X input extension when its raw key releases reach us, else 0.
    std::uint8_t m_inputOpcode = 0;
    bool m_hearingRawReleases = false;
    // Keys whose raw release ended their press; the core release that may
    // follow is the same release and is swallowed, as it would have been.
    std::set<xcb_keycode_t> m_releasedKeys;
};

} // namespace orvel
