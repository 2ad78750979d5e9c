#include "app/core/hotkeys/WindowShortcut.h"

#include "Platform/dispatch/MainQueue.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace orvel {

// Watches the key presses that reach any of our windows and hands each to the
// newest live shortcut of that key serving the window. An application-wide
// filter instead of QShortcut: a QShortcut lives in one widget and reaches at
// most that widget's window, while these keys serve a family of windows
// (an overlay and the separate windows of its controls).
class WindowShortcutDispatcher final : public QObject {
public:
    static WindowShortcutDispatcher& shared()
    {
        static QPointer<WindowShortcutDispatcher> dispatcher;
        if (!dispatcher) {
            dispatcher = new WindowShortcutDispatcher(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(dispatcher);
        }
        return *dispatcher;
    }

    void add(WindowShortcut* shortcut) { m_shortcuts.push_back(shortcut); }
    void remove(WindowShortcut* shortcut) { std::erase(m_shortcuts, shortcut); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* keyEvent = static_cast<QKeyEvent*>(event);
        const QWindow* window = windowOf(watched);
        // A modal dialog or an open menu answers its own keys, even the ones
        // its owner's shortcuts use: Escape closes the alert or the menu, not
        // the scene behind it, which would destroy the menu in the middle of
        // its own key press. A dialog modal to one window (an editor's
        // question) leaves the keys of the others alone.
        if (keyEvent->isAutoRepeat() || QApplication::activePopupWidget() || isInModalDialog(window))
            return false;
        const auto pressed = QKeyCombination(keyEvent->modifiers() & relevantModifiers,
                                             Qt::Key(keyEvent->key()));
        const auto match = std::find_if(m_shortcuts.rbegin(), m_shortcuts.rend(), [&](const WindowShortcut* shortcut) {
            return shortcut->m_keyPress == pressed && shortcut->serves(window);
        });
        if (match == m_shortcuts.rend())
            return false;
        if (!(*match)->m_paused && (*match)->m_handler) {
            // The handler may destroy its shortcut, so it runs from a copy.
            const auto handler = (*match)->m_handler;
            handler();
        }
        return true;
    }

private:
    using QObject::QObject;

    // A press reaches the window first and then its focused widget: both
    // stand for the window.
    static const QWindow* windowOf(QObject* receiver)
    {
        if (const auto* window = qobject_cast<const QWindow*>(receiver))
            return window;
        if (const auto* widget = qobject_cast<const QWidget*>(receiver))
            return widget->window()->windowHandle();
        return nullptr;
    }

    // The window is a modal dialog, or belongs to one (a window opened from it).
    static bool isInModalDialog(const QWindow* window)
    {
        for (; window; window = window->parent(QWindow::IncludeTransients)) {
            if (window->modality() != Qt::NonModal)
                return true;
        }
        return false;
    }

    static constexpr Qt::KeyboardModifiers relevantModifiers =
        Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::KeypadModifier;

    std::vector<WindowShortcut*> m_shortcuts;
};

WindowShortcut::WindowShortcut(const KeyCombo& keyCombo, QWidget* owner, Handler keyDownHandler)
    : m_keyCombo(keyCombo)
    , m_owner(owner)
    , m_keyPress(keyPress(keyCombo))
    , m_handler(std::move(keyDownHandler))
{
    assertMainThread("WindowShortcut");
    if (m_keyPress)
        WindowShortcutDispatcher::shared().add(this);
}

WindowShortcut::~WindowShortcut()
{
    if (m_keyPress)
        WindowShortcutDispatcher::shared().remove(this);
}

bool WindowShortcut::serves(const QWindow* window) const
{
    // Read at each press: the owner's native window may be made anew, as a
    // change of its window flags does.
    const QWindow* ownerWindow = m_owner ? m_owner->window()->windowHandle() : nullptr;
    if (!ownerWindow)
        return false;
    for (; window; window = window->parent(QWindow::IncludeTransients)) {
        if (window == ownerWindow)
            return true;
        // An alert that belongs to the owner's windows (one opened over the
        // capture scene) answers its own keys: Escape closes the alert.
        if (window->type() == Qt::Dialog)
            return false;
    }
    return false;
}

std::optional<QKeyCombination> WindowShortcut::keyPress(const KeyCombo& keyCombo)
{
    const auto key = keyCombo.keyChar();
    if (!key)
        return std::nullopt;
    const auto qtKey = HotKeyChars::qtKey(*key);
    if (!qtKey)
        return std::nullopt;
    Qt::KeyboardModifiers modifiers = qtModifiers(keyCombo.modifiers());
    if (HotKeyChars::isKeypadKey(*key))
        modifiers |= Qt::KeypadModifier;
    return QKeyCombination(modifiers, *qtKey);
}

} // namespace orvel
