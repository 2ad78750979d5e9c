#pragma once

#include <QTimer>

#include <chrono>
#include <memory>

namespace orvel {

class AnnotationWindowController;

// Holds the annotation layer of the next capture, made ahead while the scene
// is closed: a layer made at the press of the key costs its canvas, a native
// window and its widgets before the overlay can paint, and in the slowest
// presses most of the wait. Each capture draws on a layer of its own (its
// own annotations and undo history), so a used layer is never kept: the
// next one is made a moment after the scene closes, once the screen has lost
// the closed capture's windows. Hidden and never mapped until taken.
// Released, the layer made ahead is closed and its memory goes. Main thread.
class AnnotationLayerKeeper {
public:
    // How long after a capture ends the next layer is made.
    static constexpr std::chrono::milliseconds makeAheadDelay{300};

    AnnotationLayerKeeper();
    ~AnnotationLayerKeeper();

    AnnotationLayerKeeper(const AnnotationLayerKeeper&) = delete;
    AnnotationLayerKeeper& operator=(const AnnotationLayerKeeper&) = delete;

    // The layer made ahead, else a new one; not shown, its native window made.
    std::unique_ptr<AnnotationWindowController> take();
    // A capture ended: the next capture's layer is made after makeAheadDelay,
    // unless a capture takes one first.
    void makeAheadSoon();
    // Closes the layer made ahead, or drops making it.
    void release();

    AnnotationWindowController* kept() const { return m_layer.get(); }

private:
    static std::unique_ptr<AnnotationWindowController> make();

    std::unique_ptr<AnnotationWindowController> m_layer;
    QTimer m_makeAhead;
};

} // namespace orvel
