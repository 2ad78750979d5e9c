#pragma once

#include "Platform/hotkeys/GlobalKeyGrabber.h"

#include <QUuid>

#include <cstdint>
#include <memory>
#include <optional>

namespace orvel {

class HotKey;
class KeyCombo;

enum class HotKeyEventKind { pressed, released };

// The process-wide registry of hot keys: it issues their identifiers, grabs
// their combinations on the desktop and runs their callbacks when the keys go
// down and up. HotKey registers and unregisters itself through it; everything
// runs on the main thread.
class HotKeysController {
public:
    // One registration.
    struct HotKeyBox {
        QUuid identifier;
        // Not owned: the hot key removes its box when it is destroyed.
        HotKey* hotKey = nullptr;
        std::uint32_t carbonHotKeyID = 0;
        // What the desktop grabbed for it; none while the grab was refused.
        std::optional<KeyChord> grabbedChord;
    };

    // The four-character code "SSHk" the registrations were once tagged with.
    // X11 events need no tag: an event names its key, and the key its box.
    static constexpr std::uint32_t signature = ('S' << 24) | ('S' << 16) | ('H' << 8) | 'k';

    HotKeysController() = delete;

    // Registers the hot key under the next identifier (1, 2, 3 … never reused
    // within a run). An earlier hot key of the same combination loses its
    // registration first. A refused grab is reported; the box stays without
    // a grab until a later registration of the combination replaces it.
    static void registerHotKey(HotKey& hotKey);
    static void unregisterHotKey(const HotKeyBox& box);

    static std::optional<HotKeyBox> box(const HotKey& hotKey);
    // The hot key registered under the identifier, or none.
    static HotKey* hotKey(std::uint32_t carbonHotKeyID);

    // Runs the callback of the kind unless the hot key is gone, paused or has
    // no such callback; answers whether a callback ran.
    static bool handle(std::uint32_t carbonHotKeyID, HotKeyEventKind kind);

    // Replaces the desktop back end while no hot key is registered (another
    // display server's back end, or a test's) and hands back the one it
    // replaces, to be put back later; none makes the next registration create
    // the desktop's own.
    static std::unique_ptr<GlobalKeyGrabber> useKeyGrabber(std::unique_ptr<GlobalKeyGrabber> grabber);

private:
    static GlobalKeyGrabber& keyGrabber();
    static void connect(GlobalKeyGrabber& grabber);
    static void dispatch(const KeyChord& chord, HotKeyEventKind kind);
    static void reportFailure(const KeyCombo& keyCombo, const KeyGrabError& error);
};

} // namespace orvel
