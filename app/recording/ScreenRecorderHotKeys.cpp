#include "app/recording/ScreenRecorderHotKeys.h"

namespace orvel {

void ScreenRecorderHotKeys::screencastDidStart()
{
    registerHotKey(ShortcutKey::stopScreencast, m_hotKeys.stopScreencastHotkey, m_stopScreencastHandler);
    registerHotKey(ShortcutKey::stopScreencastAndTrim, m_hotKeys.stopAndTrimScreencastHotKey,
                   m_stopAndTrimScreencastHandler);
    registerHotKey(ShortcutKey::pauseScreencast, m_hotKeys.pauseScreencastHotKey, m_pauseScreencastHandler);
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
                                           const Handler& handler)
{
    const std::optional<KeyCombo> combo = m_hotKeysSettings->keyCombo(shortcut);
    if (!combo)
        return;
    // The key before goes first, so that the new one is the only grab of
    // its combination.
    field.reset();
    field = std::make_unique<HotKey>(*combo, handler);
}

} // namespace orvel
