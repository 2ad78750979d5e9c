/*
 * Keeps at most one event for each key combination and, for a pressed one, finds the stored event
 * through HotKeyEvent's equality, which ignores the action.
 */
#include "app/shell/hotkeys/HotKeyEventsManager.h"

#include <QStringList>

namespace orvel {

void HotKeyEventsManager::insert(HotKeyEvent event)
{
    // Removes an entry with the same combination even if its action differs; the new one goes to
    // the end of the list.
    m_hotKeyEvents.removeAll(event);
    m_hotKeyEvents.append(std::move(event));
}

void HotKeyEventsManager::handle(const HotKeyEvent& event) const
{
    const qsizetype index = m_hotKeyEvents.indexOf(event);
    if (index < 0) {
        m_logService->debug(QStringLiteral("Unknown hotKey = %1").arg(dump(event)));
        return;
    }
    // A combination stored with an empty action counts as known: nothing runs and nothing is
    // logged.
    if (const std::function<void()>& action = m_hotKeyEvents.at(index).action)
        action();
}

QString HotKeyEventsManager::dump(const HotKeyEvent& event)
{
    QStringList modifiers;
    for (const HotKeyModifier modifier : event.combination.modifiers)
        modifiers.append(QString::number(static_cast<int>(modifier)));
    return QStringLiteral("HotKeyEvent(combination: HotKeyCombination(virtualCode: %1, keyChar: %2, modifiers: [%3]))")
        .arg(HotKeyChars::rawValue(event.combination.virtualCode),
             event.combination.keyChar.value_or(QStringLiteral("nil")), modifiers.join(QStringLiteral(", ")));
}

} // namespace orvel
