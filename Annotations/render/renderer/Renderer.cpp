/*
 * Translates annotation models into calls on the canvas. A render request goes either to the text
 * route or to renderFigure, which gets a path and a style from the factories and hands them over
 * under the model's id. Selection decorations travel separately through updateSelection, except
 * that a new text triggers it at once. The canvas is looked up through canvasView() at the moment
 * of use, because it can disappear between two calls.
 */
#include "Annotations/render/renderer/Renderer.h"

#include "Annotations/render/paths/PathFactory.h"
#include "Annotations/render/selection/KnobsFactory.h"
#include "Annotations/render/selection/TextBordersCreator.h"
#include "Annotations/render/selection/TextControlsCreator.h"
#include "Annotations/render/styles/FigureStyleFactory.h"
#include "Platform/dispatch/MainQueue.h"

namespace orvel {

namespace {

// How internal errors name a model.
QByteArray describe(const AnnotationModel& model)
{
    const char* kind = model.visit([](const auto& concrete) {
        using Kind = std::decay_t<decltype(concrete)>;
        // Kind has lost its const reference through decay_t; with it, none of these comparisons
        // could match. A type not listed here would be named Text.
        if constexpr (std::is_same_v<Kind, Arrow>)
            return "Arrow";
        else if constexpr (std::is_same_v<Kind, Number>)
            return "Number";
        else if constexpr (std::is_same_v<Kind, Pen>)
            return "Pen";
        else if constexpr (std::is_same_v<Kind, Rect>)
            return "Rect";
        else
            return "Text";
    });
    return QByteArray(kind) + "(id: " + model.id().toUtf8() + ")";
}

// Converts each knob to a Selection, the element type the canvas takes. The result must not be
// empty when knobs are meant to be added, since the canvas reads an empty list as removing every
// selection drawable.
std::vector<Selection> asSelections(const std::vector<Knob>& knobs)
{
    return {knobs.begin(), knobs.end()};
}

// A figure's number badge gets digits 0.6 times as tall as its box.
constexpr qreal numberFontScale = 0.6;

} // namespace

// The raw pointer counts only while the QPointer beside it is non-null: QPointer clears itself
// when the QObject is destroyed, m_canvas does not.
RendererCanvas* Renderer::canvasView() const
{
    return m_canvasObject ? m_canvas : nullptr;
}

void Renderer::render(const std::vector<AnnotationModel>& models)
{
    for (const AnnotationModel& model : models)
        render(RenderedModel{model, std::nullopt});
}

// For a text, only a TextRenderingType is passed on; a CommonRenderingType is dropped and the text
// is drawn as an ordinary request. Figures ignore the rendering type altogether.
void Renderer::render(const RenderedModel& request)
{
    assertMainThread("Renderer::render");
    if (const auto* text = request.model.as<Text>()) {
        std::optional<TextRenderingType> renderingType;
        if (request.renderingType) {
            if (const auto* textType = std::get_if<TextRenderingType>(&*request.renderingType))
                renderingType = *textType;
        }
        renderTextModel(*text, renderingType);
        // A new text shows its knobs, border and controls at once.
        if (renderingType == TextRenderingType::newModel)
            updateSelection(request.model, true);
    } else if (request.model.isFigure()) {
        renderFigure(request.model);
    }
}

// Path and style are worked out before the canvas is looked up, so a model lacking either ends the
// program even when no canvas is attached. Passing a text here does so, because PathFactory has no
// path for it.
void Renderer::renderFigure(const AnnotationModel& figure)
{
    assertMainThread("Renderer::renderFigure");
    const std::optional<QPainterPath> path = PathFactory::path(figure);
    if (!path)
        qFatal("Can`t instantiate path for model = %s", describe(figure).constData());
    const std::optional<LayerUISettings> style = FigureStyleFactory::style(figure);
    if (!style)
        qFatal("Can't instantiate style for model = %s", describe(figure).constData());
    const qreal zPosition = figure.zPosition();

    RendererCanvas* canvas = canvasView();
    if (!canvas)
        return;
    if (const auto* number = figure.as<Number>()) {
        // The corners may lie in either order, hence the abs: origin.y 50 and to.y 10 give a
        // height of 40 and a font size of 24.
        const qreal fontSize = std::abs(number->to.y - number->origin.y) * numberFontScale;
        canvas->renderNumber({number->id, number->value, *path, *style, zPosition}, fontSize);
        return;
    }
    // Only a Rect carries a kind of its own; arrows and pens are drawn as regular shapes.
    const auto* rect = figure.as<Rect>();
    canvas->renderShape(figure.id(), rect ? rect->rectType : RectModelType::regular, *path, *style, zPosition);
}

// Deselecting anything but a pen clears all selection drawables, not just those of this model.
// When the selection moves to another model, the old one must therefore be deselected first, or
// the new decorations vanish with it.
void Renderer::updateSelection(const AnnotationModel& model, bool isSelected)
{
    assertMainThread("Renderer::updateSelection");
    RendererCanvas* canvas = canvasView();
    if (!canvas)
        return;
    if (const auto* pen = model.as<Pen>()) {
        // A pen has no knobs; its dash alone shows the selection.
        canvas->updateDashAnimation(pen->id, PenSelectionDash::make(*pen), !isSelected);
        return;
    }
    if (!isSelected) {
        canvas->renderSelectionDrawables({});
        return;
    }
    if (const auto* text = model.as<Text>()) {
        updateTextSelection(*text, *canvas);
        return;
    }
    if (const std::optional<KnobPair> knobs = KnobsFactory::knobs(model))
        canvas->renderSelectionDrawables(asSelections(allKnobs(*knobs)));
}

void Renderer::updateTextSelection(const Text& text, RendererCanvas& canvas)
{
    const std::optional<KnobPair> knobs = KnobsFactory::knobs(text);
    if (!knobs)
        return;
    canvas.renderSelectionDrawables(asSelections(allKnobs(*knobs)));
    // This adds to the knobs drawn just before, since a non-empty list leaves other decorations in
    // place.
    canvas.renderSelectionDrawables({TextBordersCreator::border(text), TextControlsCreator::legibilityControl(text)});
    const EmojiControl emoji = emojiControl(text);
    // Drawing only adds or updates, so an emoji control left from an earlier call has to be
    // removed explicitly once displayEmojiPicker is off.
    if (text.displayEmojiPicker)
        canvas.renderSelectionDrawables({emoji});
    else
        canvas.removeSelectionDrawables({emoji});
}

// Computed anew from the text on each call, so removing a control relies on TextControlsCreator
// giving the same id as when it was shown.
EmojiControl Renderer::emojiControl(const Text& text) const
{
    return TextControlsCreator::emojiControl(text);
}

void Renderer::renderTextModel(const Text& text, std::optional<TextRenderingType> renderingType)
{
    assertMainThread("Renderer::renderTextModel");
    if (RendererCanvas* canvas = canvasView())
        canvas->renderText(text, renderingType);
}

void Renderer::showEmojiPicker(const QString& id)
{
    assertMainThread("Renderer::showEmojiPicker");
    if (RendererCanvas* canvas = canvasView())
        canvas->showEmojiPicker(id);
}

// The result is nullopt for two reasons: there is no canvas, or the canvas has no text with this
// id.
std::optional<Publisher<QString>> Renderer::beginTextEditing(const Text& text, bool showEmojiControl)
{
    assertMainThread("Renderer::beginTextEditing");
    RendererCanvas* canvas = canvasView();
    if (!canvas)
        return std::nullopt;
    if (showEmojiControl)
        canvas->renderSelectionDrawables({emojiControl(text)});
    return canvas->beginTextEditing(text.id);
}

// The emoji control is removed whether or not beginTextEditing showed it, which works because the
// canvas ignores unknown ids.
void Renderer::endTextEditing(const Text& text)
{
    assertMainThread("Renderer::endTextEditing");
    if (RendererCanvas* canvas = canvasView())
        canvas->endTextEditing(text.id);
    // Ending the editing may have released the canvas.
    if (RendererCanvas* canvas = canvasView())
        canvas->removeSelectionDrawables({emojiControl(text)});
}

void Renderer::setCursor(CanvasCursor cursor)
{
    assertMainThread("Renderer::setCursor");
    if (RendererCanvas* canvas = canvasView())
        canvas->setCursor(cursor);
}

void Renderer::updateObfuscation(const ObfuscationFill& fill)
{
    assertMainThread("Renderer::updateObfuscation");
    if (RendererCanvas* canvas = canvasView())
        canvas->updateObfuscation(fill);
}

void Renderer::removeDrawable(const QString& id)
{
    assertMainThread("Renderer::removeDrawable");
    if (RendererCanvas* canvas = canvasView())
        canvas->removeDrawable(id);
}

void Renderer::removeAll()
{
    assertMainThread("Renderer::removeAll");
    if (RendererCanvas* canvas = canvasView())
        canvas->removeAllDrawables();
}

// An empty optional means there is no canvas, which a caller can tell apart from a canvas with
// empty bounds.
std::optional<QRectF> Renderer::canvasBounds() const
{
    assertMainThread("Renderer::canvasBounds");
    if (RendererCanvas* canvas = canvasView())
        return canvas->bounds();
    return std::nullopt;
}

} // namespace orvel
