#pragma once

#include "app/editor/model/ImageEditorAnalyticsSource.h"
#include "app/editor/model/ImageEditorCanvas.h"

#include "app/library/tests/LibraryTestSupport.h"
#include "app/sharing/PasteboardHelperService.h"

#include "Annotations/canvas/AnnotationsCanvasFactory.h"
#include "Annotations/canvas/models/ModelsManager.h"
#include "Annotations/canvas/view/DrawableCanvasView.h"
#include "Annotations/model/Rect.h"
#include "Annotations/tests/canvas/MainTurn.h"

#include <QImage>
#include <QTest>
#include <QWidget>

namespace orvel::testing {

// An editor's canvas as the view controller holds it: an annotation canvas of
// the view's size in a window of the same size, with a record of what the
// view model asked of it.
class FakeEditorCanvas final : public ImageEditorCanvas, public ImageEditorAnalyticsSource {
public:
    explicit FakeEditorCanvas(const QSize& viewSize)
    {
        window.resize(viewSize);
        canvas.canvasView->setParent(&window);
        canvas.canvasView->setGeometry(QRect(QPoint(0, 0), viewSize));
        // A hidden view learns its size only once shown.
        window.setWindowFlag(Qt::FramelessWindowHint);
        window.show();
        QTest::qWaitForWindowExposed(&window);
        finishMainTurn();
    }

    // A rectangle outline of line width 5 between the corners (canvas points).
    void addRectangle(const QPointF& from, const QPointF& to, const QString& id = QStringLiteral("R"))
    {
        Rect rect;
        rect.id = id;
        rect.color = ModelColors::orange;
        rect.origin = {from.x(), from.y()};
        rect.to = {to.x(), to.y()};
        canvas.parts.modelsManager->update(rect, true);
        finishMainTurn();
    }

    PainterCanvas* canvasLayer() const override { return &canvas.canvasView->painterCanvas(); }
    QWidget* canvasWindow() const override { return &window; }
    void deselectAnnotations() override
    {
        ++deselections;
        canvas.parts.modelsManager->deselect();
    }
    bool containsAnnotations() const override { return canvas.parts.modelsManager->containsAnnotations(); }
    void removeAllAnnotations() override
    {
        canvas.parts.modelsManager->removeAll();
        finishMainTurn();
    }
    bool isEditingSceneActive() const override { return editingSceneActive; }
    void presentCropScene() override { ++cropScenes; }
    void presentResizeScene() override { ++resizeScenes; }
    void updateImage(const QImage& image) override { shownImages.append(image); }
    AnalyticsProperties analyticsProperties() override { return properties; }

    // Declared first, so that it goes last: the canvas view leaves it before it goes.
    mutable QWidget window;
    AnnotationsCanvasFactory::Canvas canvas = AnnotationsCanvasFactory::instantiate();
    bool editingSceneActive = false;
    int deselections = 0;
    int cropScenes = 0;
    int resizeScenes = 0;
    QList<QImage> shownImages;
    AnalyticsProperties properties{{ActionProperty::width, 400.0}};
};

// A clipboard that refuses every image.
class RefusingPasteboard final : public PasteboardHelperService {
public:
    using PasteboardHelperService::copy;
    void copy(const QImage&, std::function<void(bool copied)> completion) override { completion(false); }
    bool copy(const QList<QUrl>&) override { return false; }
};

} // namespace orvel::testing
