#pragma once

#include "Annotations/model/AnnotationModel.h"
#include "Annotations/render/renderer/RenderedModel.h"
#include "Annotations/render/renderer/RendererCanvas.h"
#include "Annotations/render/renderer/TextAnnotationsSource.h"

#include <QObject>
#include <QPointer>

#include <concepts>
#include <vector>

namespace orvel {

// Turns annotation models into what the canvas shows: a figure's path and
// style, a text, and the decorations of the selected model. It keeps no
// drawing state: everything lives in the canvas, found there by id. The
// canvas is held weakly; once it is gone every operation does nothing.
// Main thread only.
class Renderer : public TextAnnotationsSource {
public:
    Renderer() = default;

    RendererCanvas* canvasView() const;
    // The canvas must be a QObject, so that the renderer notices when it goes.
    template<class Canvas>
        requires std::derived_from<Canvas, QObject> && std::derived_from<Canvas, RendererCanvas>
    void setCanvasView(Canvas* canvas)
    {
        m_canvasObject = canvas;
        m_canvas = canvas;
    }

    // Draws each model as an ordinary request, in order.
    virtual void render(const std::vector<AnnotationModel>& models);
    virtual void render(const RenderedModel& model);
    virtual void renderFigure(const AnnotationModel& figure);
    // Shows or hides the decorations of the model: knobs (and a text's
    // border and controls), or a pen's crawling dash.
    virtual void updateSelection(const AnnotationModel& model, bool isSelected);
    virtual EmojiControl emojiControl(const Text& text) const;
    virtual void renderTextModel(const Text& text, std::optional<TextRenderingType> renderingType);
    virtual void showEmojiPicker(const QString& id);

    std::optional<Publisher<QString>> beginTextEditing(const Text& text, bool showEmojiControl) override;
    void endTextEditing(const Text& text) override;

    virtual void setCursor(CanvasCursor cursor);
    virtual void updateObfuscation(const ObfuscationFill& fill);
    virtual void removeDrawable(const QString& id);
    // Clears the canvas, selection drawables included.
    virtual void removeAll();

    std::optional<QRectF> canvasBounds() const override;

private:
    void updateTextSelection(const Text& text, RendererCanvas& canvas);

    QPointer<QObject> m_canvasObject;
    RendererCanvas* m_canvas = nullptr;
};

} // namespace orvel
