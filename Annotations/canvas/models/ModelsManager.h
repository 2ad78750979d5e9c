#pragma once

#include "Annotations/canvas/history/SharedHistory.h"
#include "Annotations/canvas/interaction/MouseInteractionHandler.h"
#include "Annotations/canvas/models/AnalyticsDataSource.h"
#include "Annotations/canvas/models/MouseInteractionHandlerDataSource.h"
#include "Annotations/canvas/models/PositionHandlerDataSource.h"
#include "Annotations/canvas/settings/ObfuscateType.h"
#include "Annotations/model/AnnotationModelsSet.h"
#include "Annotations/render/renderer/RenderedModel.h"
#include "Annotations/render/renderer/Renderer.h"
#include "Platform/reactive/Subject.h"

#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace orvel {

// The one store of a canvas's annotations (at most one model per id) and of
// its selection. It owns the canvas's renderer and mouse interaction handler;
// its changes reach the renderer only through the pipelines below, except
// that it has the drawables of deleted models taken away.
//
// Changes made "with history" register one undo step on the shared history.
// An undo step puts back the former versions of every model the change
// touched, renumbered badges included, and does so with history itself, so
// that its own inverse becomes the redo step. Steps hold the manager weakly:
// once it is gone they change nothing.
//
// Number badges are kept numbered 1, 2, ..., n in the order of their values
// after every update and after every deletion of a badge; add() stores the
// values as given.
//
// Everything shown follows from its publications (the pipelines): each
// publication of the store redraws every model, each change of the selection
// redraws the selected model and its decorations, a new canvas size rescales
// the models, a new obfuscation type sets the fill of obfuscated areas, a new
// colour recolours the selection (or the text being typed) one main turn
// later, and switching interaction off drops the selection. Nothing is drawn
// before the canvas reported its first size.
//
// Made only through create(), since its undo steps hold it weakly. Main thread only.
class ModelsManager final : public MouseInteractionHandlerDataSource,
                            public PositionHandlerDataSource,
                            public AnalyticsDataSource,
                            public std::enable_shared_from_this<ModelsManager> {
public:
    // Owns the renderer and the handler, and links the handler (with its
    // position handler and text manager) back to itself and the renderer, weakly.
    static std::shared_ptr<ModelsManager> create(std::shared_ptr<Renderer> renderer,
                                                 std::unique_ptr<MouseInteractionHandler> mouseInteractionHandler,
                                                 std::shared_ptr<SharedHistory> history);

    // The models as they are on a canvas grown or shrunk from one size to the
    // other: every point scaled per axis, line widths and text fonts by the
    // width's factor, and a text's box refitted to its text from its scaled
    // top-left corner. Unchanged when a size is missing or has a side of 0.
    static std::vector<AnnotationModel> scaleModels(const std::vector<AnnotationModel>& models,
                                                    const std::optional<QSizeF>& from,
                                                    const std::optional<QSizeF>& to);

    MouseInteractionHandler& mouseInteractionHandler() { return *m_mouseInteractionHandler; }

    // The stored models on every publication of the store, even an unchanged
    // one; a new subscriber gets the present list at once.
    Publisher<std::vector<AnnotationModel>> allModelsPublisher() const;

    // The store becomes exactly these models: no undo step, no renumbering,
    // the selection untouched.
    void add(const std::vector<AnnotationModel>& models);
    void update(const AnnotationModel& model, bool updateHistory) override;
    // One undo step for the whole list; an empty list does nothing.
    void updateModels(const std::vector<AnnotationModel>& models, bool updateHistory);
    // Removes the stored model with the model's id, deselects it when it is
    // the selection, and has the renderer take its drawables away.
    void deleteModel(const AnnotationModel& model, bool updateHistory) override;
    // One undo step for the whole list; an empty list does nothing.
    void deleteModels(const std::vector<AnnotationModel>& models, bool updateHistory);
    void deleteSelectedModel();
    // Empties the store and the selection, and clears the shared history.
    void removeAll();

    void select(const AnnotationModel& model) override;
    // The model passed is what gets selected, even when the stored version differs.
    void select(const AnnotationModel& model, std::optional<RenderingType> renderingType,
                bool onlyIfStored) override;
    void deselect() override;

    bool containsAnnotations() const;
    // The highest zPosition of the stored models; 0 when there are none.
    double maxZPosition() const;

    std::vector<AnnotationModel> allModels() const override;
    std::optional<AnnotationModel> selectedAnnotation() const override;
    const CurrentValueSubject<std::optional<RenderedModel>>& selectedModel() const { return m_selectedModel; }

    // What the canvas settings and the canvas view tell the store.
    const CurrentValueSubject<ObfuscateType>& obfuscateType() const { return m_obfuscateType; }
    const CurrentValueSubject<bool>& isUserInteractionEnabled() const { return m_isUserInteractionEnabled; }
    const CurrentValueSubject<std::optional<CanvasItemType>>& createModeSubject() const override
    {
        return m_createMode;
    }
    const CurrentValueSubject<ModelColor>& createColorSubject() const override { return m_createColor; }
    const PassthroughSubject<QSizeF>& viewSizeUpdated() const { return m_viewSizeUpdated; }

    // Subscriptions that live as long as the manager.
    CancellableSet& commonCancellables() { return m_commonCancellables; }

private:
    // Models to store in place of those with their ids (or to add), and ids
    // to remove.
    struct StoreChange {
        std::vector<AnnotationModel> upserts;
        std::vector<QString> removals;
    };

    ModelsManager(std::shared_ptr<Renderer> renderer, std::unique_ptr<MouseInteractionHandler> mouseInteractionHandler,
                  std::shared_ptr<SharedHistory> history);

    // Each holds the manager weakly.
    void setupPipelines();
    void redrawAll(const std::vector<AnnotationModel>& models);
    // Selects the stored version of the selected model again, so its
    // decorations are drawn around what is stored.
    void refreshSelection(const std::vector<AnnotationModel>& models);
    void drawSelectionChange(const std::optional<RenderedModel>& previous, const std::optional<RenderedModel>& current);
    void rescale(const QSizeF& from, const QSizeF& to);
    void setObfuscationFill(const ObfuscateType& type);
    void recolour(const ModelColor& color);

    void apply(const StoreChange& change, bool updateHistory);
    void registerUndo(const AnnotationModelsSet& before, const std::vector<QString>& touchedIds);

    std::shared_ptr<Renderer> m_renderer;
    std::unique_ptr<MouseInteractionHandler> m_mouseInteractionHandler;
    std::shared_ptr<SharedHistory> m_history;
    CurrentValueSubject<AnnotationModelsSet> m_models;
    CurrentValueSubject<std::optional<RenderedModel>> m_selectedModel{std::nullopt};
    CancellableSet m_commonCancellables;
    CurrentValueSubject<ObfuscateType> m_obfuscateType{ObfuscateType::solid()};
    CurrentValueSubject<bool> m_isUserInteractionEnabled{true};
    CurrentValueSubject<std::optional<CanvasItemType>> m_createMode{CanvasItemType::arrow};
    CurrentValueSubject<ModelColor> m_createColor{ModelColors::orange};
    PassthroughSubject<QSizeF> m_viewSizeUpdated;
};

} // namespace orvel
