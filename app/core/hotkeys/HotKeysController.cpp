/*
 * Keeps one process-wide table of hot keys and ties it to the desktop's key grabber. Registration
 * stores a box, turns the combination into an X11 chord and asks the grabber for it; a chord that
 * was grabbed is written back into the box. Key signals travel the other way: dispatch matches the
 * chord against the boxes, and handle looks up each identifier and runs the callback. The grabber
 * is created on first need, or put in beforehand while the table is empty.
 */
#include "app/core/hotkeys/HotKeysController.h"

#include "app/core/hotkeys/HotKey.h"
#include "app/core/hotkeys/HotKeysControllerError.h"
#include "app/core/Log.h"
#include "app/core/utilities/LatencyMarks.h"

#include "Platform/PlatformLoader.h"
#include "Platform/dispatch/MainQueue.h"

#include <algorithm>
#include <map>
#include <vector>

namespace orvel {

namespace {

struct Registry {
    std::map<std::uint32_t, HotKeysController::HotKeyBox> hotKeys;
    // The last identifier issued.
    std::uint32_t hotKeysCount = 0;
    std::unique_ptr<GlobalKeyGrabber> grabber;
};

Registry& registry()
{
    // Never destroyed: hot keys held by long-lived services unregister while
    // the process exits, after every ordinary static object is gone.
    static auto* instance = new Registry;
    return *instance;
}

// Gives none both for a key code that names no key and for a key without a keysym; registerHotKey
// reports either as unknownKey. Carbon bits 0x300 (command and shift) come out as Qt's Control and
// Shift modifiers.
std::optional<KeyChord> chordFor(const KeyCombo& keyCombo)
{
    const std::optional<HotKeyChar> key = keyCombo.keyChar();
    const std::optional<std::uint32_t> keysym = key ? HotKeyChars::x11Keysym(*key) : std::nullopt;
    if (!keysym)
        return std::nullopt;
    return KeyChord {*keysym, qtModifiers(keyCombo.modifiers())};
}

} // namespace

void HotKeysController::registerHotKey(HotKey& hotKey)
{
    assertMainThread("HotKeysController::registerHotKey");
    Registry& state = registry();

    const auto sameCombination = std::ranges::find_if(state.hotKeys, [&](const auto& entry) {
        return entry.second.hotKey->keyCombo() == hotKey.keyCombo();
    });
    // The earlier box is passed as a copy, because the callee erases the very map entry it lives
    // in. Releasing it first also frees the chord before the same one is grabbed again below.
    if (sameCombination != state.hotKeys.end())
        unregisterHotKey(HotKeyBox(sameCombination->second));

    const std::uint32_t identifier = ++state.hotKeysCount;
    // Stored before the grab, with no chord yet: an empty grabbedChord equals no chord, so
    // dispatch passes over this box until the grab succeeds.
    state.hotKeys[identifier] = HotKeyBox {hotKey.identifier(), &hotKey, identifier, std::nullopt};

    const std::optional<KeyChord> chord = chordFor(hotKey.keyCombo());
    const Result<void, KeyGrabError> grabbed = chord
        ? keyGrabber().grab(*chord)
        : Result<void, KeyGrabError>::failure({KeyGrabError::Kind::unknownKey});
    if (grabbed.isSuccess())
        state.hotKeys[identifier].grabbedChord = chord;
    else
        reportFailure(hotKey.keyCombo(), grabbed.error());
}

void HotKeysController::unregisterHotKey(const HotKeyBox& box)
{
    assertMainThread("HotKeysController::unregisterHotKey");
    Registry& state = registry();
    const auto found = state.hotKeys.find(box.carbonHotKeyID);
    if (found == state.hotKeys.end())
        return;
    // Copied out before the erase, which destroys the box it is read from. A box without a chord
    // has nothing to release at the desktop.
    const std::optional<KeyChord> chord = found->second.grabbedChord;
    state.hotKeys.erase(found);
    if (chord)
        keyGrabber().ungrab(*chord);
}

std::optional<HotKeysController::HotKeyBox> HotKeysController::box(const HotKey& hotKey)
{
    const Registry& state = registry();
    const auto found = std::ranges::find_if(state.hotKeys, [&](const auto& entry) {
        return entry.second.identifier == hotKey.identifier();
    });
    if (found == state.hotKeys.end())
        return std::nullopt;
    return found->second;
}

HotKey* HotKeysController::hotKey(std::uint32_t carbonHotKeyID)
{
    const Registry& state = registry();
    const auto found = state.hotKeys.find(carbonHotKeyID);
    return found == state.hotKeys.end() ? nullptr : found->second.hotKey;
}

bool HotKeysController::handle(std::uint32_t carbonHotKeyID, HotKeyEventKind kind)
{
    assertMainThread("HotKeysController::handle");
    const HotKey* key = hotKey(carbonHotKeyID);
    if (!key || key->isPaused())
        return false;
    // A copy: the callback may destroy its own hot key, and the callback with it.
    const HotKey::Handler handler = kind == HotKeyEventKind::pressed ? key->keyDownHandler() : key->keyUpHandler();
    if (!handler)
        return false;
    handler();
    return true;
}

std::unique_ptr<GlobalKeyGrabber> HotKeysController::useKeyGrabber(std::unique_ptr<GlobalKeyGrabber> grabber)
{
    Registry& state = registry();
    // Chords in existing boxes were grabbed through the current back end and would later be
    // ungrabbed through the new one, hence the empty table. The check acts only where Qt's asserts
    // are compiled in.
    Q_ASSERT(state.hotKeys.empty());
    std::swap(state.grabber, grabber);
    if (state.grabber)
        connect(*state.grabber);
    // The one handed back no longer reaches the hot keys, so that it is heard
    // once, not twice, when it is put back.
    if (grabber)
        QObject::disconnect(grabber.get(), nullptr, grabber.get(), nullptr);
    return grabber;
}

GlobalKeyGrabber& HotKeysController::keyGrabber()
{
    Registry& state = registry();
    if (!state.grabber) {
        state.grabber = PlatformLoader::forApplication().createKeyGrabber();
        connect(*state.grabber);
    }
    return *state.grabber;
}

void HotKeysController::connect(GlobalKeyGrabber& grabber)
{
    // The grabber is receiver as well as sender: the connections end with it, and useKeyGrabber
    // can drop them by naming it on both sides.
    QObject::connect(&grabber, &GlobalKeyGrabber::keyPressed, &grabber,
                     [](const KeyChord& chord) { dispatch(chord, HotKeyEventKind::pressed); });
    QObject::connect(&grabber, &GlobalKeyGrabber::keyReleased, &grabber,
                     [](const KeyChord& chord) { dispatch(chord, HotKeyEventKind::released); });
    QObject::connect(&grabber, &GlobalKeyGrabber::grabLost, &grabber,
                     [](const KeyChord& chord, const KeyGrabError& error) {
                         for (const auto& [identifier, box] : registry().hotKeys) {
                             if (box.grabbedChord == chord)
                                 reportFailure(box.hotKey->keyCombo(), error);
                         }
                     });
}

void HotKeysController::dispatch(const KeyChord& chord, HotKeyEventKind kind)
{
    // Collected first: a callback may register or release hot keys.
    std::vector<std::uint32_t> identifiers;
    for (const auto& [identifier, box] : registry().hotKeys) {
        if (box.grabbedChord == chord)
            identifiers.push_back(identifier);
    }
    // The earliest moment the program knows of the press: where the time a
    // capture takes from the user's key begins.
    if (kind == HotKeyEventKind::pressed && !identifiers.empty())
        LatencyMarks::mark(LatencyMarks::hotKeyPressed);
    // handle looks each identifier up anew, so with 3 and 5 collected, a callback of 3 that
    // unregisters 5 makes the second call return false.
    for (std::uint32_t identifier : identifiers)
        handle(identifier, kind);
}

void HotKeysController::reportFailure(const KeyCombo& keyCombo, const KeyGrabError& error)
{
    // One failure gives two reports: the first carries the status code, the second names the
    // combination and the reason.
    Log::reportError(HotKeysControllerError::from(error));
    Log::reportError(ErrorValue(
        QStringLiteral("Global hot key %1 does not work: %2").arg(keyCombo.displayText(), error.description())));
}

} // namespace orvel
