/*
 * Grabs the stop, stop-and-trim and pause combinations for one recording and gives them back when
 * it ends. A stored combination gets two listeners with the same handler: a desktop-wide key and a
 * shortcut in the scene's window. A failed start, a finish and a stop by itself lead to the same
 * release; a recording that ended without a movie arrives as a finish, through the default of the
 * handler interface.
 */
#include "app/recording/ScreenRecorderHotKeys.h"

namespace orvel {

void ScreenRecorderHotKeys::registerHotKeys(QWidget* sceneWindow)
{
    // registerHotKey appends, so without this the shortcuts of an earlier registration would stay
    // beside the new ones.
    m_sceneWindowKeys.clear();
    registerHotKey(ShortcutKey::stopScreencast, m_hotKeys.stopScreencastHotkey, m_stopScreencastHandler, sceneWindow);
    registerHotKey(ShortcutKey::stopScreencastAndTrim, m_hotKeys.stopAndTrimScreencastHotKey,
                   m_stopAndTrimScreencastHandler, sceneWindow);
    registerHotKey(ShortcutKey::pauseScreencast, m_hotKeys.pauseScreencastHotKey, m_pauseScreencastHandler,
                   sceneWindow);
}

void ScreenRecorderHotKeys::unregisterHotKeys()
{
    // Assigning an empty set destroys the keys it owned; the handlers are left as they were.
    m_hotKeys = {};
    m_sceneWindowKeys.clear();
}

void ScreenRecorderHotKeys::screencastDidFailToStart(const ErrorValue&)
{
    unregisterHotKeys();
}

void ScreenRecorderHotKeys::screencastDidFinish(const QUrl&, bool)
{
    unregisterHotKeys();
}

void ScreenRecorderHotKeys::screencastDidStop(const std::optional<ErrorValue>&)
{
    unregisterHotKeys();
}

void ScreenRecorderHotKeys::registerHotKey(ShortcutKey shortcut, std::unique_ptr<HotKey>& field,
                                           const Handler& handler, QWidget* sceneWindow)
{
    const std::optional<KeyCombo> combo = m_hotKeysSettings->keyCombo(shortcut);
    if (!combo)
        return;
    // The key before goes first, so that the new one is the only grab of
    // its combination.
    field.reset();
    field = std::make_unique<HotKey>(*combo, handler);
    m_sceneWindowKeys.push_back(std::make_unique<WindowShortcut>(*combo, sceneWindow, handler));
}

} // namespace orvel
