#pragma once

#include "app/core/hotkeys/KeyCombo.h"

#include <QUuid>

#include <cstdint>
#include <functional>

namespace orvel {

// A desktop-wide hot key: creating one registers its combination, destroying
// it removes the registration. Owners that need a key for a while keep the
// HotKey in a field and drop it to let the key go.
//
// While it lives, the combination reaches no other program. Keys that matter
// only inside our own windows (Escape during a selection, plain letters of a
// tool) are window shortcuts, not hot keys.
//
// A later HotKey of the same combination takes the key over: this one then
// stays alive with its owner but never fires again. A combination the desktop
// refuses (another program holds it) is reported and never fires either.
// Created, destroyed and called back on the main thread; a callback may create
// or destroy hot keys, its own included.
class HotKey {
public:
    using Handler = std::function<void()>;

    explicit HotKey(KeyCombo keyCombo, Handler keyDownHandler = {}, Handler keyUpHandler = {});
    HotKey(std::uint32_t carbonKeyCode, std::uint32_t carbonModifiers, Handler keyDownHandler = {},
           Handler keyUpHandler = {});
    HotKey(HotKeyChar key, ModifierFlags modifiers, Handler keyDownHandler = {}, Handler keyUpHandler = {});
    ~HotKey();

    HotKey(const HotKey&) = delete;
    HotKey& operator=(const HotKey&) = delete;

    const QUuid& identifier() const { return m_identifier; }
    const KeyCombo& keyCombo() const { return m_keyCombo; }

    const Handler& keyDownHandler() const { return m_keyDownHandler; }
    void setKeyDownHandler(Handler handler) { m_keyDownHandler = std::move(handler); }
    const Handler& keyUpHandler() const { return m_keyUpHandler; }
    void setKeyUpHandler(Handler handler) { m_keyUpHandler = std::move(handler); }

    // While paused, the key stays registered but runs neither callback.
    bool isPaused() const { return m_paused; }
    void setPaused(bool paused) { m_paused = paused; }

private:
    const QUuid m_identifier = QUuid::createUuid();
    const KeyCombo m_keyCombo;
    Handler m_keyDownHandler;
    Handler m_keyUpHandler;
    bool m_paused = false;
};

} // namespace orvel
