#include "Annotations/canvas/history/UndoManager.h"

#include "Platform/dispatch/MainQueue.h"
#include "Platform/notifications/NotificationCenter.h"

#include <utility>

namespace orvel {

const QString UndoManager::didUndoNotification = QStringLiteral("UndoManagerDidUndoChangeNotification");
const QString UndoManager::didRedoNotification = QStringLiteral("UndoManagerDidRedoChangeNotification");

namespace {

using Group = std::vector<UndoManager::Action>;

enum class Running { nothing, undo, redo };

} // namespace

struct UndoManager::Stacks {
    std::vector<Group> undoGroups;
    std::vector<Group> redoGroups;
    Running running = Running::nothing;
    // Whether the top group of the stack that registrations go to still takes
    // actions: during the turn of its first registration, or while the undo
    // or redo that fills it runs.
    bool groupOpen = false;

    std::vector<Group>& registrationTarget() { return running == Running::undo ? redoGroups : undoGroups; }
};

UndoManager::UndoManager() : m_stacks(std::make_shared<Stacks>()) {}

UndoManager::~UndoManager() = default;

void UndoManager::registerUndo(Action action)
{
    assertMainThread("UndoManager::registerUndo");
    Stacks& stacks = *m_stacks;
    if (!stacks.groupOpen) {
        if (stacks.running == Running::nothing) {
            stacks.redoGroups.clear();
            MainQueue::async([weakStacks = std::weak_ptr(m_stacks)] {
                if (const auto turnStacks = weakStacks.lock(); turnStacks && turnStacks->running == Running::nothing)
                    turnStacks->groupOpen = false;
            });
        }
        stacks.registrationTarget().emplace_back();
        stacks.groupOpen = true;
    }
    stacks.registrationTarget().back().push_back(std::move(action));
}

void UndoManager::undo()
{
    assertMainThread("UndoManager::undo");
    runTopGroup(true);
}

void UndoManager::redo()
{
    assertMainThread("UndoManager::redo");
    runTopGroup(false);
}

void UndoManager::runTopGroup(bool undoing)
{
    // An action may let go of this manager; the stacks stay until the step ends.
    const std::shared_ptr<Stacks> keptStacks = m_stacks;
    Stacks& stacks = *keptStacks;
    std::vector<Group>& source = undoing ? stacks.undoGroups : stacks.redoGroups;
    if (stacks.running != Running::nothing || source.empty())
        return;
    // An undo or redo ends the group of the current turn.
    stacks.groupOpen = false;
    const Group group = std::move(source.back());
    source.pop_back();
    stacks.running = undoing ? Running::undo : Running::redo;
    for (auto action = group.rbegin(); action != group.rend(); ++action)
        (*action)();
    stacks.running = Running::nothing;
    stacks.groupOpen = false;
    NotificationCenter::defaultCenter().post(undoing ? didUndoNotification : didRedoNotification);
}

void UndoManager::removeAllActions()
{
    assertMainThread("UndoManager::removeAllActions");
    m_stacks->undoGroups.clear();
    m_stacks->redoGroups.clear();
    m_stacks->groupOpen = false;
}

bool UndoManager::canUndo() const
{
    return !m_stacks->undoGroups.empty();
}

bool UndoManager::canRedo() const
{
    return !m_stacks->redoGroups.empty();
}

} // namespace orvel
