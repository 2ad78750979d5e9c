#pragma once

#include "Annotations/canvas/models/ModelsManager.h"
#include "Annotations/tests/canvas/CanvasTestPrinters.h"
#include "Annotations/tests/canvas/MainTurn.h"
#include "Annotations/tests/model/TestFonts.h"
#include "Annotations/tests/render/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace orvel::testing {

// A canvas as the factory builds it, drawn on a recording canvas: the real
// models manager with its pipelines, renderer, mouse handler, text manager
// and position handler. The canvas has reported its size, 400 x 300, and
// new texts are set in the test font.
class CanvasFixture : public ::testing::Test {
protected:
    static inline const QString fontName = QStringLiteral("DejaVuSans-Bold");

    CanvasFixture() { buildCanvas(); }

    // A fresh canvas on the same history, that has not reported a size.
    void buildCanvas()
    {
        canvas = std::make_unique<RecordingCanvas>();
        canvas->setEveryTextEditable();
        auto renderer = std::make_shared<Renderer>();
        renderer->setCanvasView(canvas.get());
        auto mouseInteractionHandler = std::make_unique<MouseInteractionHandler>(
            std::make_unique<TextAnnotationsManager>(), std::make_unique<PositionHandler>());
        manager = ModelsManager::create(renderer, std::move(mouseInteractionHandler), history);
        TextParams style;
        style.fontName = fontName;
        style.fontSize = 30;
        handler().textAnnotationsManager().setTextStyle(style);
    }

    void SetUp() override
    {
        ASSERT_TRUE(loadTestFonts());
        reportSize({400, 300});
    }

    MouseInteractionHandler& handler() { return manager->mouseInteractionHandler(); }

    void reportSize(const QSizeF& size)
    {
        canvas->setBounds({QPointF(), size});
        manager->viewSizeUpdated().send(size);
    }

    void useTool(std::optional<CanvasItemType> tool) { manager->createModeSubject().send(tool); }

    // A press and a release without a drag.
    void click(const QPointF& point)
    {
        handler().mouseDown(point);
        handler().mouseUp();
    }

    void drag(const QPointF& from, const std::vector<QPointF>& steps)
    {
        handler().mouseDown(from);
        for (const QPointF& step : steps)
            handler().mouseDragged(step);
        handler().mouseUp();
    }

    // The store, ordered by id.
    std::vector<AnnotationModel> stored() const
    {
        std::vector<AnnotationModel> models = manager->allModels();
        std::ranges::sort(models, {}, &AnnotationModel::id);
        return models;
    }

    template<class Model>
    std::vector<Model> storedOf() const
    {
        std::vector<Model> models;
        for (const AnnotationModel& model : stored()) {
            if (const Model* typed = model.as<Model>())
                models.push_back(*typed);
        }
        return models;
    }

    std::optional<AnnotationModel> selected() const { return manager->selectedAnnotation(); }

    // Undoes the last step, once the turn that registered it is over.
    void undo()
    {
        finishMainTurn();
        history->performUndo();
    }

    std::unique_ptr<RecordingCanvas> canvas;
    std::shared_ptr<SharedHistory> history = std::make_shared<SharedHistory>();
    std::shared_ptr<ModelsManager> manager;
};

} // namespace orvel::testing
