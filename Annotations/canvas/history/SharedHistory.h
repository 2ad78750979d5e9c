#pragma once

#include "Annotations/canvas/history/UndoManager.h"
#include "Platform/reactive/Subject.h"

#include <functional>

namespace orvel {

enum class HistoryStep { undo, redo };

// The undo and redo history of a canvas, possibly shared by several canvases.
// It takes undo actions as plain callbacks and tells whether undo and redo
// are possible. Those two values are refreshed (both sent, undo first, even
// when unchanged) after a registration, after clear(), and after any undo or
// redo of any UndoManager in the process. Main thread only.
class SharedHistory {
public:
    SharedHistory();

    // Send the present value to a new subscriber at once; repeats are not filtered.
    Publisher<bool> canUndoPublisher() const;
    Publisher<bool> canRedoPublisher() const;

    // The callback runs on the main thread when its step is undone (or redone).
    void addUndo(std::function<void()> closure);
    void performUndo();
    void performRedo();
    void clear();

    // The values last published.
    bool canUndo() const;
    bool canRedo() const;

private:
    void refresh();

    UndoManager m_manager;
    CurrentValueSubject<bool> m_canUndoSubject{false};
    CurrentValueSubject<bool> m_canRedoSubject{false};
    CancellableSet m_cancellables;
};

} // namespace orvel
