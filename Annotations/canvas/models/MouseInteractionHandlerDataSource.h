#pragma once

#include "Annotations/model/AnnotationModel.h"
#include "Annotations/model/CanvasItemType.h"
#include "Annotations/model/ModelColor.h"
#include "Annotations/render/renderer/RenderingType.h"
#include "Platform/reactive/Subject.h"

#include <optional>
#include <vector>

namespace orvel {

// What the mouse interaction handler reads and changes of the canvas's store.
class MouseInteractionHandlerDataSource {
public:
    virtual ~MouseInteractionHandlerDataSource() = default;

    // The stored models, in no defined order.
    virtual std::vector<AnnotationModel> allModels() const = 0;
    // The selected model, stored or not (a model being drawn is not yet).
    virtual std::optional<AnnotationModel> selectedAnnotation() const = 0;
    // The tool of a press on empty canvas; none for no tool.
    virtual const CurrentValueSubject<std::optional<CanvasItemType>>& createModeSubject() const = 0;
    // The colour of new annotations.
    virtual const CurrentValueSubject<ModelColor>& createColorSubject() const = 0;

    // Selects the model only when a model with its id is stored.
    virtual void select(const AnnotationModel& model) = 0;
    // Publishes the model as the selection, drawn as the rendering type asks;
    // with onlyIfStored, only when a model with its id is stored.
    virtual void select(const AnnotationModel& model, std::optional<RenderingType> renderingType,
                        bool onlyIfStored) = 0;
    // Stores the model in place of the one with its id, or adds it, with one
    // undo step when updateHistory is true.
    virtual void update(const AnnotationModel& model, bool updateHistory) = 0;
    // Removes the stored model with the model's id, with one undo step when
    // updateHistory is true.
    virtual void deleteModel(const AnnotationModel& model, bool updateHistory) = 0;
    virtual void deselect() = 0;
};

} // namespace orvel
