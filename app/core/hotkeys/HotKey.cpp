/*
 * Ties a key's registration to the lifetime of its object: the two convenience constructors
 * delegate to the KeyCombo one, which registers, and the destructor unregisters.
 */
#include "app/core/hotkeys/HotKey.h"

#include "app/core/hotkeys/HotKeysController.h"

namespace orvel {

HotKey::HotKey(KeyCombo keyCombo, Handler keyDownHandler, Handler keyUpHandler)
    : m_keyCombo(keyCombo)
    , m_keyDownHandler(std::move(keyDownHandler))
    , m_keyUpHandler(std::move(keyUpHandler))
{
    // Runs after the initialisers, so the controller sees the combination and both handlers in
    // place.
    HotKeysController::registerHotKey(*this);
}

HotKey::HotKey(std::uint32_t carbonKeyCode, std::uint32_t carbonModifiers, Handler keyDownHandler,
               Handler keyUpHandler)
    : HotKey(KeyCombo(carbonKeyCode, carbonModifiers), std::move(keyDownHandler), std::move(keyUpHandler))
{
}

HotKey::HotKey(HotKeyChar key, ModifierFlags modifiers, Handler keyDownHandler, Handler keyUpHandler)
    : HotKey(KeyCombo(key, modifiers), std::move(keyDownHandler), std::move(keyUpHandler))
{
}

HotKey::~HotKey()
{
    // The controller may hold no box for this object, and then nothing is left to unregister.
    if (const std::optional<HotKeysController::HotKeyBox> box = HotKeysController::box(*this))
        HotKeysController::unregisterHotKey(*box);
}

} // namespace orvel
