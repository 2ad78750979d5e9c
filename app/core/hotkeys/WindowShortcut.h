#pragma once

#include "app/core/hotkeys/KeyCombo.h"

#include <QKeyCombination>

#include <functional>
#include <optional>

namespace orvel {

// A key that works only while one of Orvel's own windows has the keyboard:
// Escape over the selection, the plain letters of the capture toolbars and
// of the annotation tools. Unlike a HotKey it never takes the key away from
// other programs, so typing elsewhere is never disturbed.
//
// Creating one enables it, destroying it disables it: owners keep it in a
// field while the key should work and drop it to release the key, the same
// way as a HotKey. When several shortcuts share a key, the newest one gets
// it. Main thread only; the handler may destroy the shortcut.
class WindowShortcut {
public:
    using Handler = std::function<void()>;

    WindowShortcut(const KeyCombo& keyCombo, Handler keyDownHandler);
    ~WindowShortcut();

    WindowShortcut(const WindowShortcut&) = delete;
    WindowShortcut& operator=(const WindowShortcut&) = delete;

    const KeyCombo& keyCombo() const { return m_keyCombo; }

    // While paused the key stays taken but does nothing.
    bool isPaused() const { return m_paused; }
    void setPaused(bool paused) { m_paused = paused; }

    // The key press of a stored combination as Qt reports it; none when the
    // code names no key that reaches applications.
    static std::optional<QKeyCombination> keyPress(const KeyCombo& keyCombo);

private:
    friend class WindowShortcutDispatcher;

    const KeyCombo m_keyCombo;
    const std::optional<QKeyCombination> m_keyPress;
    Handler m_handler;
    bool m_paused = false;
};

} // namespace orvel
