#pragma once

#include "app/core/hotkeys/KeyCombo.h"

#include <QKeyCombination>
#include <QPointer>

#include <functional>
#include <optional>

class QWidget;
class QWindow;

namespace orvel {

// A key that works only while a window of its owner has the keyboard: Escape
// over the selection, the plain letters of the capture toolbars and of the
// annotation tools. The owner's windows are the owner's own and every window
// that belongs to it (transient for it, or a child of it, at any depth), as
// the capture scene's companion windows belong to its overlay. A press in any
// other window, in a dialog that belongs to the owner's windows and in a
// modal dialog reaches that window's focused widget untouched: an alert or a
// text field keeps its keys.
// Unlike a HotKey it never takes the key away from other programs, so typing
// elsewhere is never disturbed.
//
// Creating one enables it, destroying it disables it: its maker keeps it in a
// field while the key should work and drops it to release the key, the same
// way as a HotKey. When several shortcuts serving a window share a key, the
// newest one gets it. Main thread only; the handler may destroy the shortcut.
class WindowShortcut {
public:
    using Handler = std::function<void()>;

    // Without an owner, or once it is gone, the shortcut serves no window.
    WindowShortcut(const KeyCombo& keyCombo, QWidget* owner, Handler keyDownHandler);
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

    // Whether a press in that window is for this shortcut.
    bool serves(const QWindow* window) const;

    const KeyCombo m_keyCombo;
    const QPointer<QWidget> m_owner;
    const std::optional<QKeyCombination> m_keyPress;
    Handler m_handler;
    bool m_paused = false;
};

} // namespace orvel
