#include "Annotations/render/canvas/PainterCanvas.h"

#include "Annotations/render/layers/CanvasShapeLayer.h"
#include "Annotations/render/layers/NumberLayer.h"
#include "Annotations/render/layers/ObfuscateRendererHelper.h"
#include "Annotations/render/layers/SelectionDrawablesFactory.h"
#include "Annotations/render/layers/TextAnnotationLayer.h"
#include "Platform/dispatch/MainQueue.h"

#include <QPainter>
#include <QPointer>

namespace orvel {

namespace {

// How many of an image's colours make its obfuscation pattern.
constexpr int patternColorCount = 5;

// Hands the layer over to the container and keeps a typed pointer to it. The cast relies on
// addSublayer() returning the layer it was given.
template<class LayerType>
LayerType* addLayer(Layer& container, std::unique_ptr<LayerType> layer)
{
    return static_cast<LayerType*>(container.addSublayer(std::move(layer)));
}

// Layer and DrawableElement are unrelated bases, so only a dynamic cast gets from one to the
// other. A null layer gives null, which lets callers pass a failed search straight in.
DrawableElement* asDrawable(Layer* layer)
{
    return dynamic_cast<DrawableElement*>(layer);
}

} // namespace

// The order of the addLayer() calls sets the stacking, bottom first. They run in the initializer
// list, so m_root has to stay declared before the pointers that are filled from it.
PainterCanvas::PainterCanvas(const QSizeF& size, QObject* parent)
    : QObject(parent)
    , m_obfuscation(addLayer(m_root, std::make_unique<ObfuscateLayer>()))
    , m_highlights(addLayer(m_root, std::make_unique<HiglightsLayer>()))
    , m_drawables(addLayer(m_root, std::make_unique<Layer>()))
    , m_selectionView(addLayer(m_root, std::make_unique<Layer>()))
{
    m_root.setDisplayRequestHandler([this](const QRectF& area) { emit needsDisplay(area); });
    setSize(size);
}

PainterCanvas::~PainterCanvas() = default;

void PainterCanvas::setSize(const QSizeF& size)
{
    // Every top-level layer gets the same frame at the origin, so all of them share the canvas's
    // coordinates. The casts below give the list a single element type, which its deduction needs.
    const QRectF frame(QPointF(0, 0), size);
    for (Layer* layer : {&m_root, static_cast<Layer*>(m_obfuscation), static_cast<Layer*>(m_highlights),
                         m_drawables, m_selectionView})
        layer->setFrame(frame);
    emit needsDisplay(frame);
}

QRectF PainterCanvas::bounds() const
{
    return m_root.frame();
}

void PainterCanvas::paint(QPainter& painter)
{
    assertMainThread("PainterCanvas::paint");
    m_root.paint(painter);
}

void PainterCanvas::renderShape(const QString& id, RectModelType rectType, const QPainterPath& path,
                                const LayerUISettings& style, qreal zPosition)
{
    assertMainThread("PainterCanvas::renderShape");
    redisplay(id, [&] { placeShape(id, rectType, path, style, zPosition); });
}

void PainterCanvas::placeShape(const QString& id, RectModelType rectType, const QPainterPath& path,
                               const LayerUISettings& style, qreal zPosition)
{
    // Style and z position do not matter to a highlight: only the bounding box of its path is
    // kept.
    if (rectType == RectModelType::highlight) {
        // A rectangle turned into a highlight leaves its shape behind.
        if (Layer* shape = findLayer(id))
            shape->removeFromSuperlayer();
        m_highlights->insertArea({id, path.boundingRect()});
    } else {
        // The reverse change: a highlight turned into another kind of rectangle must lose its
        // area, or the dimming would keep a hole for it.
        m_highlights->removeArea(id);
        Layer* container = rectType == RectModelType::obfuscate ? m_obfuscation->maskLayer() : m_drawables;
        auto* shape = placedLayer<CanvasShapeLayer>(id, container);
        shape->setPath(path);
        shape->apply(style);
        shape->setZPosition(zPosition);
    }
}

void PainterCanvas::renderNumber(const NumberShape& number, qreal fontSize)
{
    assertMainThread("PainterCanvas::renderNumber");
    redisplay(number.id, [&] {
        auto* badge = placedLayer<NumberLayer>(number.id, m_drawables);
        badge->setPath(number.path);
        badge->apply(number.style);
        badge->setZPosition(number.zPosition);
        NumberTextLayer* digits = badge->textLayer();
        // The digits take the bounding box of the whole badge as their frame, in the same
        // coordinates as the badge's path.
        digits->setFrame(number.path.boundingRect());
        digits->setFontSize(fontSize);
        digits->setString(QString::number(number.value));
    });
}

void PainterCanvas::renderText(const Text& text, std::optional<TextRenderingType>)
{
    assertMainThread("PainterCanvas::renderText");
    redisplay(text.id, [&] { placedLayer<TextAnnotationLayer>(text.id, m_drawables)->show(text); });
}

std::optional<Publisher<QString>> PainterCanvas::beginTextEditing(const QString&)
{
    return std::nullopt;
}

void PainterCanvas::endTextEditing(const QString&) {}

void PainterCanvas::removeDrawable(const QString& id)
{
    assertMainThread("PainterCanvas::removeDrawable");
    // The id may belong to a layer or to a highlight area, so both places are tried; the one that
    // does not know it is left unchanged.
    redisplay(id, [&] {
        if (Layer* layer = findLayer(id))
            layer->removeFromSuperlayer();
        m_highlights->removeArea(id);
    });
}

void PainterCanvas::removeAllDrawables()
{
    assertMainThread("PainterCanvas::removeAllDrawables");
    m_drawables->removeAllSublayers();
    m_obfuscation->maskLayer()->removeAllSublayers();
    // rectAreas() returns a copy, so removing areas inside the loop does not disturb the
    // iteration.
    for (const HiglightRectArea& area : m_highlights->rectAreas())
        m_highlights->removeArea(area.id);
    m_selectionView->removeAllSublayers();
    m_selectionDrawables.removeAll();
    emit needsDisplay(bounds());
}

void PainterCanvas::renderSelectionDrawables(const std::vector<Selection>& selections)
{
    assertMainThread("PainterCanvas::renderSelectionDrawables");
    // An empty list clears all decorations. A list with entries updates or adds just those, and
    // decorations it does not mention stay until removeSelectionDrawables() names them.
    if (selections.empty()) {
        // The area has to be gathered while the layers still exist; afterwards there is nothing
        // left to ask for its bounds.
        QRectF shown;
        for (const Layer* layer : m_selectionView->sublayers())
            shown |= layer->paintedBounds();
        emit needsDisplay(shown);
        m_selectionView->removeAllSublayers();
        m_selectionDrawables.removeAll();
    }
    for (const Selection& selection : selections)
        redisplay(selectionId(selection), [&] { renderSelection(selection); });
}

void PainterCanvas::renderSelection(const Selection& selection)
{
    // A decoration already shown under this id is reused and gets all the values below again, so
    // each branch must set whatever may differ between two calls.
    const QString id = selectionId(selection);
    if (const auto* knob = std::get_if<Knob>(&selection)) {
        auto* layer = selectionLayer<ControlKnob>(id, SelectionDrawablesFactory::knobLayer);
        layer->setFrame(knob->frameRect);
        layer->setBackgroundColor(knob->backgroundColor);
        layer->setBorderWidth(1);
        layer->setBorderColor(knob->borderColor);
    } else if (const auto* border = std::get_if<Border>(&selection)) {
        auto* layer = selectionLayer<ControlBorder>(id, SelectionDrawablesFactory::borderLayer);
        layer->setMasksToBounds(false);
        layer->setFillColor(QColor(Qt::transparent));
        layer->setStrokeColor(border->color);
        layer->setLineWidth(border->lineWidth);
        layer->setPath(border->path);
    } else if (const auto* legibility = std::get_if<LegibilityControl>(&selection)) {
        auto* button = selectionLayer<LegibilityControlButton>(id, [this](const QString& buttonId) {
            return SelectionDrawablesFactory::legibilityButton(buttonId, this);
        });
        button->setFrame(legibility->frameRect);
        button->setZPosition(legibility->zPosition);
        button->setOn(legibility->isEnabled);
    } else if (const auto* emoji = std::get_if<EmojiControl>(&selection)) {
        auto* button = selectionLayer<EmojiControlButton>(
            id, [this](const QString& buttonId) { return SelectionDrawablesFactory::emojiButton(buttonId, this); });
        button->setFrame(emoji->frameRect);
        button->setZPosition(emoji->zPosition);
    }
}

void PainterCanvas::removeSelectionDrawables(const std::vector<Selection>& selections)
{
    assertMainThread("PainterCanvas::removeSelectionDrawables");
    for (const Selection& selection : selections) {
        const QString id = selectionId(selection);
        redisplay(id, [&] { removeSelectionDrawable(id); });
    }
}

void PainterCanvas::removeSelectionDrawable(const QString& id)
{
    // The pointer is taken out of the set before the layer leaves the tree, because the tree owns
    // the layer and the set would be left with a dangling pointer. The cast crosses from one base
    // of the layer to the other.
    if (DrawableElement* drawable = m_selectionDrawables.remove(id))
        dynamic_cast<Layer*>(drawable)->removeFromSuperlayer();
}

void PainterCanvas::setCursor(CanvasCursor cursor)
{
    assertMainThread("PainterCanvas::setCursor");
    // The cursor is only stored; no signal tells of the change, so the owner reads it through
    // cursor().
    m_cursor = cursor;
}

void PainterCanvas::showEmojiPicker(const QString& id)
{
    assertMainThread("PainterCanvas::showEmojiPicker");
    // Ids of figures, highlights or unknown drawables are ignored, since only a text layer passes
    // the cast.
    if (dynamic_cast<TextAnnotationLayer*>(findLayer(id)))
        emit emojiPickerRequested(id);
}

void PainterCanvas::updateDashAnimation(const QString& id, const PenSelectionDash& animation, bool remove)
{
    assertMainThread("PainterCanvas::updateDashAnimation");
    // A highlight has no layer to find, so for its id, as for an unknown one, nothing happens.
    auto* shape = dynamic_cast<CanvasShapeLayer*>(findLayer(id));
    if (!shape)
        return;
    if (remove) {
        shape->setLineDashPattern(std::nullopt);
        shape->removeAnimation(animation.animationKey);
    } else {
        shape->animateDash(animation);
    }
    emit needsDisplay(shape->paintedBounds());
}

void PainterCanvas::updateObfuscation(const ObfuscationFill& fill)
{
    assertMainThread("PainterCanvas::updateObfuscation");
    // A later fill wins over a pattern still being made.
    const std::uint64_t request = ++m_obfuscationRequest;
    const QSizeF size = bounds().size();
    if (const auto* color = std::get_if<QColor>(&fill)) {
        if (size.isEmpty())
            return;
        QImage swatch(size.toSize(), QImage::Format_ARGB32_Premultiplied);
        swatch.fill(*color);
        m_obfuscation->setContents(swatch);
        emit needsDisplay(bounds());
        return;
    }
    // The work gets its own image, size and request number and touches no member of the canvas.
    // The guarded pointer is tested only back on the main thread, where the canvas lives, so a
    // canvas deleted meanwhile is skipped.
    m_patternQueue.async([canvas = QPointer<PainterCanvas>(this), request, image = std::get<QImage>(fill), size] {
        const std::optional<QImage> pattern = ObfuscateRendererHelper::patternImage(
            ObfuscateRendererHelper::mostUsedColors(image, patternColorCount), size);
        MainQueue::async([canvas, request, pattern] {
            if (canvas)
                canvas->showObfuscationPattern(request, pattern);
        });
    });
}

void PainterCanvas::showObfuscationPattern(std::uint64_t request, const std::optional<QImage>& pattern)
{
    // Only the newest request may change the contents; an older result ends here without a
    // repaint.
    if (request != m_obfuscationRequest)
        return;
    if (pattern) {
        m_obfuscation->setContents(*pattern);
    } else if (const QSize size = bounds().size().toSize(); !size.isEmpty()) {
        // Without a pattern the areas are plain black.
        QImage swatch(size, QImage::Format_ARGB32_Premultiplied);
        swatch.fill(Qt::black);
        m_obfuscation->setContents(swatch);
    }
    emit needsDisplay(bounds());
}

std::vector<CanvasDrawable> PainterCanvas::allDrawables() const
{
    std::vector<CanvasDrawable> all;
    // Texts are gathered apart while the containers are walked and appended at the end, after the
    // highlight areas, which have no layer to offer.
    std::vector<CanvasDrawable> texts;
    const auto collect = [&](const Layer* container) {
        for (Layer* layer : container->sublayers()) {
            if (DrawableElement* element = asDrawable(layer))
                (dynamic_cast<TextAnnotationLayer*>(layer) ? texts : all).push_back({element->id(), element, {}});
        }
    };
    collect(m_drawables);
    collect(m_obfuscation->maskLayer());
    for (const HiglightRectArea& area : m_highlights->rectAreas())
        all.push_back({area.id, nullptr, area});
    all.insert(all.end(), texts.begin(), texts.end());
    return all;
}

DrawableElement* PainterCanvas::drawable(const QString& id) const
{
    return asDrawable(findLayer(id));
}

DrawableElement* PainterCanvas::selectionDrawable(const QString& id) const
{
    return m_selectionDrawables.find(id);
}

ControlButton* PainterCanvas::buttonAt(const QPointF& point) const
{
    // At equal z positions the later sublayer wins, because of the >= in the test. With z
    // positions 1, 3 and 3 under the point, the third button is returned.
    ControlButton* topmost = nullptr;
    for (Layer* layer : m_selectionView->sublayers()) {
        auto* button = dynamic_cast<ControlButton*>(layer);
        if (button && button->frame().contains(point) && (!topmost || button->zPosition() >= topmost->zPosition()))
            topmost = button;
    }
    return topmost;
}

QRectF PainterCanvas::shownArea(const QString& id) const
{
    // Highlight areas come first because findLayer() cannot see them. With one area, adding or
    // removing it switches the dimming on or off everywhere, so the whole canvas counts; with two
    // or more, only its own rectangle does.
    if (const std::optional<HiglightRectArea> area = m_highlights->area(id))
        return m_highlights->rectAreas().size() == 1 ? bounds() : area->rect;
    if (const Layer* layer = findLayer(id))
        return layer->paintedBounds();
    if (const auto* selection = dynamic_cast<const Layer*>(m_selectionDrawables.find(id)))
        return selection->paintedBounds();
    return {};
}

template<class Change>
void PainterCanvas::redisplay(const QString& id, Change change)
{
    // Read before the change, which may move or destroy the drawable. A figure going from x 0 to
    // 10 to x 20 to 30 asks for 0 to 30; a new one has a null rectangle here, which adds nothing
    // to the union.
    const QRectF before = shownArea(id);
    change();
    emit needsDisplay(before | shownArea(id));
}

Layer* PainterCanvas::findLayer(const QString& id) const
{
    // Looks only at direct sublayers of the two containers, so parts nested inside a drawable are
    // not found, and neither are selection drawables.
    for (const Layer* container : {m_drawables, m_obfuscation->maskLayer()}) {
        for (Layer* layer : container->sublayers()) {
            if (const DrawableElement* element = asDrawable(layer); element && element->id() == id)
                return layer;
        }
    }
    return nullptr;
}

template<class LayerType>
    requires std::derived_from<LayerType, Layer> && std::derived_from<LayerType, DrawableElement>
LayerType* PainterCanvas::placedLayer(const QString& id, Layer* container)
{
    // Three cases: a layer of the right class is kept, and moved if it sits in another container;
    // one of another class is removed and replaced; with none, a new one is made. An id therefore
    // has at most one layer across both containers.
    Layer* existing = findLayer(id);
    if (auto* placed = dynamic_cast<LayerType*>(existing)) {
        // removeFromSuperlayer() gives up ownership of the layer and addSublayer() takes it, so
        // the layer survives the move and pointers to it stay valid.
        if (existing->superlayer() != container)
            container->addSublayer(existing->removeFromSuperlayer());
        return placed;
    }
    if (existing)
        existing->removeFromSuperlayer();
    auto created = std::make_unique<LayerType>();
    created->setId(id);
    return addLayer(*container, std::move(created));
}

template<class LayerType, class Make>
LayerType* PainterCanvas::selectionLayer(const QString& id, Make make)
{
    // A decoration of another class under the same id fails the cast and is removed below;
    // otherwise the set would refuse the new one, as it keeps the first per id.
    if (auto* existing = dynamic_cast<LayerType*>(m_selectionDrawables.find(id)))
        return existing;
    removeSelectionDrawable(id);
    // The tree takes ownership first, then the set records the pointer under the layer's own id,
    // so `make` must return a layer whose id is already set.
    LayerType* created = addLayer(*m_selectionView, make(id));
    m_selectionDrawables.insert(created);
    return created;
}

} // namespace orvel
