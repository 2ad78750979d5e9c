#include "app/core/hotkeys/WindowShortcut.h"

#include "Platform/dispatch/MainQueue.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>

#include <algorithm>
#include <vector>

namespace orvel {

// Watches the key presses that reach any of our windows and hands each to the
// newest live shortcut of that key. An application-wide filter instead of
// QShortcut: Qt matches shortcuts through a visible widget that owns them,
// while these keys belong to no particular window.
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
        if (keyEvent->isAutoRepeat())
            return false;
        const auto pressed = QKeyCombination(keyEvent->modifiers() & relevantModifiers,
                                             Qt::Key(keyEvent->key()));
        const auto match = std::find_if(m_shortcuts.rbegin(), m_shortcuts.rend(),
                                        [&](const WindowShortcut* shortcut) { return shortcut->m_keyPress == pressed; });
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

    static constexpr Qt::KeyboardModifiers relevantModifiers =
        Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::KeypadModifier;

    std::vector<WindowShortcut*> m_shortcuts;
};

WindowShortcut::WindowShortcut(const KeyCombo& keyCombo, Handler keyDownHandler)
    : m_keyCombo(keyCombo)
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
