/*
 * Wraps an undo manager and publishes whether it can undo and redo. Registrations and clearing
 * refresh the two values directly, while steps refresh them through the undo manager's
 * notifications.
 */
#include "Annotations/canvas/history/SharedHistory.h"

#include "Platform/notifications/NotificationCenter.h"

#include <utility>

namespace orvel {

SharedHistory::SharedHistory()
{
    // The subscriptions end with this object, so the callbacks never outlive it.
    NotificationCenter& center = NotificationCenter::defaultCenter();
    // Observes by name alone, so a step in another history also triggers a refresh here; it merely
    // sends this manager's own state again.
    for (const QString& name : {UndoManager::didUndoNotification, UndoManager::didRedoNotification})
        m_cancellables += center.addObserver(name, [this](const Notification&) { refresh(); });
}

Publisher<bool> SharedHistory::canUndoPublisher() const
{
    return m_canUndoSubject.publisher();
}

Publisher<bool> SharedHistory::canRedoPublisher() const
{
    return m_canRedoSubject.publisher();
}

void SharedHistory::addUndo(std::function<void()> closure)
{
    m_manager.registerUndo(std::move(closure));
    refresh();
}

void SharedHistory::performUndo()
{
    // No refresh here: a step that ran posts the notification observed in the constructor, and an
    // empty stack posts nothing and changes nothing.
    m_manager.undo();
}

void SharedHistory::performRedo()
{
    m_manager.redo();
}

void SharedHistory::clear()
{
    m_manager.removeAllActions();
    refresh();
}

bool SharedHistory::canUndo() const
{
    return m_canUndoSubject.value();
}

bool SharedHistory::canRedo() const
{
    return m_canRedoSubject.value();
}

void SharedHistory::refresh()
{
    m_canUndoSubject.send(m_manager.canUndo());
    m_canRedoSubject.send(m_manager.canRedo());
}

} // namespace orvel
