/*
 * Builds a canvas view with the objects behind it and joins them by subscriptions. Pointer and
 * button events of the view go through the models manager to its mouse handler, while values sent
 * on the settings land on the manager's subjects or in the text manager. Undo and redo requests,
 * whether from the view or from the host's parts, meet in one helper that settles a text edit
 * before it touches the history. The subscriptions are split between the view's and the manager's
 * cancellable sets, and their callbacks lock a weak pointer or check a QPointer before acting.
 */
#include "Annotations/canvas/AnnotationsCanvasFactory.h"

#include "Annotations/canvas/interaction/MouseInteractionHandler.h"
#include "Annotations/canvas/models/PositionHandler.h"
#include "Annotations/canvas/text/TextAnnotationsManager.h"
#include "Annotations/render/renderer/Renderer.h"
#include "Platform/dispatch/MainQueue.h"

#include <QPointer>

#include <utility>

namespace orvel {

namespace {

// A callback that reaches the mouse handler through the models manager that
// owns it, and does nothing once the manager is gone.
template<class Action>
auto toMouseHandler(const std::shared_ptr<ModelsManager>& modelsManager, Action action)
{
    // The locked pointer lives until the action returns, so a manager whose last other owner lets
    // go during the action is still there for the rest of it.
    return [weakManager = std::weak_ptr(modelsManager), action](const auto& value) {
        if (const std::shared_ptr<ModelsManager> manager = weakManager.lock())
            action(manager->mouseInteractionHandler(), value);
    };
}

// A callback that sends each value on a subject of the target, and does
// nothing once the target is gone.
template<class Target, class SubjectOf>
auto sendTo(const std::shared_ptr<Target>& target, SubjectOf subjectOf)
{
    // The accessor has to return a reference, as the callers' "-> auto&" does; returned by value,
    // the subject would be a copy and the send would miss the target's own subscribers.
    return [weakTarget = std::weak_ptr(target), subjectOf](const auto& value) {
        if (const std::shared_ptr<Target> strongTarget = weakTarget.lock())
            subjectOf(*strongTarget).send(value);
    };
}

// Takes both objects by reference, so the callers hold shared pointers to them for the whole step.
void stepHistory(ModelsManager& modelsManager, SharedHistory& history, HistoryStep step)
{
    MouseInteractionHandler& handler = modelsManager.mouseInteractionHandler();
    // Has to be asked before the edit ends: ending a changed edit stores the text, and a new
    // history registration drops the redo steps.
    if (step == HistoryStep::redo && handler.textAnnotationsManager().editHasChanges())
        return;
    // Puts the typed text into the models before the history moves, so an undo meets the typing as
    // its newest step. An unchanged text stores nothing, and the undo then reaches the step before
    // it.
    handler.endTextEditing();
    if (step == HistoryStep::undo)
        history.performUndo();
    else
        history.performRedo();
}

} // namespace

void AnnotationsManagingParts::step(HistoryStep step) const
{
    // Parts that are default-constructed or already released hold null pointers; the step is then
    // ignored.
    if (modelsManager && history)
        stepHistory(*modelsManager, *history, step);
}

AnnotationsCanvasFactory::Canvas AnnotationsCanvasFactory::instantiate(std::shared_ptr<SharedHistory> history)
{
    assertMainThread("AnnotationsCanvasFactory::instantiate");
    auto canvasView = std::make_unique<DrawableCanvasView>();
    canvasView->setGeometry(QRect());
    auto renderer = std::make_shared<Renderer>();
    // The renderer gets a plain pointer. Moving the unique_ptr into the result leaves the view at
    // the same address, so the pointer still fits after the return.
    renderer->setCanvasView(canvasView.get());
    auto mouseInteractionHandler = std::make_unique<MouseInteractionHandler>(
        std::make_unique<TextAnnotationsManager>(), std::make_unique<PositionHandler>());
    // Filled in before the manager is created, so that the manager, the view's undo requests and
    // the returned parts all work on the same history.
    if (!history)
        history = std::make_shared<SharedHistory>();
    // Links the handler, its position handler and its text manager back to
    // itself and to the renderer.
    const std::shared_ptr<ModelsManager> modelsManager =
        ModelsManager::create(renderer, std::move(mouseInteractionHandler), history);
    auto settings = std::make_shared<annotations::Settings>();
    // The shared pointer becomes a weak one in the constructor, so the analytics part does not
    // keep the manager alive.
    auto analytics = std::make_shared<annotations::Analytics>(modelsManager);

    bindCanvasView(*canvasView, modelsManager, history);
    bindSettings(settings, *canvasView, modelsManager);
    // The bindings come before this line because the moves empty the local pointers. The manager's
    // pointer is const and is therefore copied; once this function returns, the copy in the parts
    // keeps the manager alive.
    return {std::move(canvasView), {modelsManager, std::move(history), std::move(settings), std::move(analytics)}};
}

void AnnotationsCanvasFactory::bindCanvasView(DrawableCanvasView& canvasView,
                                              const std::shared_ptr<ModelsManager>& modelsManager,
                                              const std::shared_ptr<SharedHistory>& history)
{
    // Kept in the manager's set, unlike the subscriptions below, which go into the view's.
    modelsManager->commonCancellables() += canvasView.viewLayoutUpdated().sink(
        sendTo(modelsManager, [](ModelsManager& manager) -> auto& { return manager.viewSizeUpdated(); }));

    CancellableSet& keep = canvasView.commonCancellables();
    // Delivery waits for the main queue, and the view can be destroyed in the meantime; the
    // QPointer is null by then.
    keep += modelsManager->isUserInteractionEnabled().publisher().receiveOnMain().sink(
        [view = QPointer(&canvasView)](bool isEnabled) {
            if (view)
                view->setUserInteractionEnabled(isEnabled);
        });
    keep += canvasView.mouseDownSubject().sink(
        toMouseHandler(modelsManager, [](MouseInteractionHandler& handler, const QPointF& point) {
            handler.mouseDown(point);
        }));
    keep += canvasView.mouseDraggedSubject().sink(
        toMouseHandler(modelsManager, [](MouseInteractionHandler& handler, const QPointF& point) {
            handler.mouseDragged(point);
        }));
    // The release point is dropped: the handler finishes with the model that the last drag event
    // left.
    keep += canvasView.mouseUpSubject().sink(
        toMouseHandler(modelsManager, [](MouseInteractionHandler& handler, const QPointF&) { handler.mouseUp(); }));
    keep += canvasView.mouseMovedSubject().sink(
        toMouseHandler(modelsManager, [](MouseInteractionHandler& handler, const QPointF& point) {
            handler.mouseMoved(point);
        }));
    keep += canvasView.legibilityButtonPressedSubject().sink(
        toMouseHandler(modelsManager, [](MouseInteractionHandler& handler, const QString& controlId) {
            handler.legibilityButtonPressed(controlId);
        }));
    keep += canvasView.textEditingEndRequestedSubject().sink(
        toMouseHandler(modelsManager, [](MouseInteractionHandler& handler, const QString&) { handler.endTextEditing(); }));
    // Needs the manager and the history together, so it locks both itself instead of using
    // toMouseHandler, and skips the step if either is gone.
    keep += canvasView.historyStepRequestedSubject().sink(
        [weakManager = std::weak_ptr(modelsManager), weakHistory = std::weak_ptr(history)](HistoryStep step) {
            const std::shared_ptr<ModelsManager> manager = weakManager.lock();
            const std::shared_ptr<SharedHistory> target = weakHistory.lock();
            if (manager && target)
                stepHistory(*manager, *target, step);
        });
    keep += canvasView.emojiButtonPressedSubject().sink(
        toMouseHandler(modelsManager, [](MouseInteractionHandler& handler, const QString& controlId) {
            handler.emojiButtonPressed(controlId);
        }));
}

void AnnotationsCanvasFactory::bindSettings(const std::shared_ptr<annotations::Settings>& settings,
                                            DrawableCanvasView& canvasView,
                                            const std::shared_ptr<ModelsManager>& modelsManager)
{
    CancellableSet& keep = modelsManager->commonCancellables();
    keep += settings->obfuscateType().publisher().receiveOnMain().sink(
        sendTo(modelsManager, [](ModelsManager& manager) -> auto& { return manager.obfuscateType(); }));
    // This value takes two hops over the main queue to reach the view: one here to the manager's
    // subject, one in the subscription made by bindCanvasView.
    keep += settings->isUserInteractionEnabled().publisher().receiveOnMain().sink(
        sendTo(modelsManager, [](ModelsManager& manager) -> auto& { return manager.isUserInteractionEnabled(); }));
    keep += settings->currentAnnotationTypeSubject().publisher().receiveOnMain().sink(
        sendTo(modelsManager, [](ModelsManager& manager) -> auto& { return manager.createModeSubject(); }));
    keep += settings->createColorSubject().publisher().receiveOnMain().sink(
        sendTo(modelsManager, [](ModelsManager& manager) -> auto& { return manager.createColorSubject(); }));
    // The style goes to the text manager rather than to a subject; placeText reads it from there
    // for the next new text.
    keep += settings->textStyleSubject().publisher().receiveOnMain().sink(
        toMouseHandler(modelsManager, [](MouseInteractionHandler& handler, const TextParams& style) {
            handler.textAnnotationsManager().setTextStyle(style);
        }));

    // These callbacks are stored with the manager, so a strong pointer would keep the settings
    // alive as long as the manager lives.
    const std::weak_ptr<annotations::Settings> weakSettings = settings;
    // The opposite direction to the subscriptions above: the view's state is reported back to the
    // settings, without a hop over the main queue.
    keep += canvasView.textViewEditingSubject().sink([weakSettings](bool isEditing) {
        if (const auto target = weakSettings.lock())
            target->reportTextViewIsEditing(isEditing);
    });
    keep += canvasView.emojiPickerisPresented().sink([weakSettings](bool isPresented) {
        if (const auto target = weakSettings.lock())
            target->reportEmojiPickerIsPresented(isPresented);
    });
}

} // namespace orvel
