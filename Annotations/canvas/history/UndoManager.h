#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace orvel {

// A stack of undo steps made of plain callbacks, with the behaviour the canvas
// relies on:
// - every action registered during one turn of the main event loop belongs to
//   one step, and undoing the step runs its actions last registered first;
// - an action registered while a step is undone becomes part of the redo step,
//   and one registered while a step is redone part of the undo step, so an
//   action that makes its change again "with history" is its own inverse;
// - every undo and redo is announced process-wide through the default
//   NotificationCenter, under didUndoNotification and didRedoNotification,
//   once the whole step has run.
// A new registration outside undo and redo drops the redo steps. Main thread only.
class UndoManager {
public:
    using Action = std::function<void()>;

    static const QString didUndoNotification;
    static const QString didRedoNotification;

    UndoManager();
    ~UndoManager();
    UndoManager(const UndoManager&) = delete;
    UndoManager& operator=(const UndoManager&) = delete;

    void registerUndo(Action action);
    // Each does nothing when there is no step, or while a step is running.
    void undo();
    void redo();
    void removeAllActions();

    bool canUndo() const;
    bool canRedo() const;

private:
    struct Stacks;
    void runTopGroup(bool undoing);

    std::shared_ptr<Stacks> m_stacks;
};

} // namespace orvel
