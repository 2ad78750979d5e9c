#pragma once

#include "Annotations/canvas/analytics/Analytics.h"
#include "Annotations/canvas/history/SharedHistory.h"
#include "Annotations/canvas/models/ModelsManager.h"
#include "Annotations/canvas/settings/Settings.h"
#include "Annotations/canvas/view/DrawableCanvasView.h"

#include <memory>

namespace orvel {

// What a host drives a canvas through for as long as its window lives. The
// parts are the only owners of the canvas's models manager: once the host
// lets them go, the canvas view it may still show takes no more edits.
struct AnnotationsManagingParts {
    std::shared_ptr<ModelsManager> modelsManager;
    std::shared_ptr<SharedHistory> history;
    std::shared_ptr<annotations::Settings> settings;
    std::shared_ptr<annotations::Analytics> analytics;

    // A step back or forth in the history. A text being typed ends first, as
    // a click beside it would end it, so that its typing is one step; a redo
    // while the typing changed the text has nothing to redo, and the typing
    // goes on.
    void step(HistoryStep step) const;
};

// The one way to make an annotation canvas: builds the canvas view and
// everything behind it and connects them. The host gives the view a parent
// and a geometry (it comes with none) and keeps the parts.
//
// Settings reach the models manager and the text manager one main-queue turn
// after they are sent, never within the sending call; the view's pointer
// events, its size and its text-editing and emoji-picker reports are passed on
// at once. Every connection holds its target weakly. Main thread only.
class AnnotationsCanvasFactory {
public:
    struct Canvas {
        std::unique_ptr<DrawableCanvasView> canvasView;
        AnnotationsManagingParts parts;
    };

    // Canvases given one history share one undo stack; without one, the
    // canvas gets a history of its own.
    static Canvas instantiate(std::shared_ptr<SharedHistory> history = nullptr);

    AnnotationsCanvasFactory() = delete;

private:
    static void bindCanvasView(DrawableCanvasView& canvasView, const std::shared_ptr<ModelsManager>& modelsManager,
                               const std::shared_ptr<SharedHistory>& history);
    static void bindSettings(const std::shared_ptr<annotations::Settings>& settings, DrawableCanvasView& canvasView,
                             const std::shared_ptr<ModelsManager>& modelsManager);
};

} // namespace orvel
