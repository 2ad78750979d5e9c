#pragma once

#include "Annotations/render/layers/ControlButton.h"
#include "Annotations/render/layers/DrawableModelsSet.h"
#include "Annotations/render/layers/HiglightRectArea.h"
#include "Annotations/render/layers/HiglightsLayer.h"
#include "Annotations/render/layers/Layer.h"
#include "Annotations/render/layers/ObfuscateLayer.h"
#include "Annotations/render/renderer/RendererCanvas.h"
#include "Platform/dispatch/SerialQueue.h"

#include <QObject>
#include <QSizeF>

#include <concepts>
#include <cstdint>
#include <optional>
#include <vector>

class QPainter;

namespace orvel {

// One drawable of a model on the canvas: the layer that shows it, or, for a
// highlight, its area.
struct CanvasDrawable {
    QString id;
    DrawableElement* layer = nullptr;
    std::optional<HiglightRectArea> highlightArea;
};

// An annotation canvas that paints with QPainter: it keeps the drawables the
// renderer asks for as a tree of layers and paints them over whatever the
// painter already holds (the captured image, usually). From bottom to top:
// the obfuscation pattern seen through the obfuscation rectangles, the
// dimming around highlights, the annotations by z position, the selection
// decorations. Texts are painted, not edited. Main thread only.
class PainterCanvas : public QObject, public RendererCanvas {
    Q_OBJECT

public:
    explicit PainterCanvas(const QSizeF& size, QObject* parent = nullptr);
    ~PainterCanvas() override;

    void setSize(const QSizeF& size);
    // Paints the canvas; layers that paint nowhere inside the painter's clip
    // are passed over.
    void paint(QPainter& painter);

    void renderShape(const QString& id, RectModelType rectType, const QPainterPath& path, const LayerUISettings& style,
                     qreal zPosition) override;
    void renderNumber(const NumberShape& number, qreal fontSize) override;
    void renderText(const Text& text, std::optional<TextRenderingType> renderingType) override;
    // A painted text cannot be edited: nothing.
    std::optional<Publisher<QString>> beginTextEditing(const QString& id) override;
    void endTextEditing(const QString& id) override;
    void removeDrawable(const QString& id) override;
    void removeAllDrawables() override;
    void renderSelectionDrawables(const std::vector<Selection>& selections) override;
    void removeSelectionDrawables(const std::vector<Selection>& selections) override;
    void setCursor(CanvasCursor cursor) override;
    // Asks whoever shows an emoji picker, through emojiPickerRequested().
    void showEmojiPicker(const QString& id) override;
    void updateDashAnimation(const QString& id, const PenSelectionDash& animation, bool remove) override;
    // A colour fills the areas at once; the pattern of an image is made off
    // the main thread and shown when ready (needsDisplay()).
    void updateObfuscation(const ObfuscationFill& fill) override;
    QRectF bounds() const override;

    CanvasCursor cursor() const { return m_cursor; }
    // The drawables of the models, figures and badges first, then the
    // obfuscation figures, the highlight areas and the texts. Selection
    // drawables are not among them.
    std::vector<CanvasDrawable> allDrawables() const;
    // The drawable of a model, a highlight area excepted.
    DrawableElement* drawable(const QString& id) const;
    DrawableElement* selectionDrawable(const QString& id) const;
    const DrawableModelsSet& selectionDrawables() const { return m_selectionDrawables; }
    HiglightsLayer* highlightsLayer() const { return m_highlights; }
    ObfuscateLayer* obfuscateLayer() const { return m_obfuscation; }
    // The topmost selection button at the point, for the owner to press.
    ControlButton* buttonAt(const QPointF& point) const;

signals:
    // Something changed in the area (antialiased edges aside); paint it again.
    void needsDisplay(const QRectF& area);
    // Pressed selection buttons, by the button's id.
    void legibilityButtonPressed(const QString& id);
    void emojiButtonPressed(const QString& id);
    // A text with the id wants its emoji picker.
    void emojiPickerRequested(const QString& id);

private:
    Layer* findLayer(const QString& id) const;
    // Where the drawable with the id shows, selection drawables included; a
    // highlight changes the dimming of the whole canvas when it is the only one.
    QRectF shownArea(const QString& id) const;
    // Asks for display where the drawable showed before `change` and where it shows after.
    template<class Change>
    void redisplay(const QString& id, Change change);
    // The drawable with the id in the container, of that class; made or
    // moved there when needed.
    template<class LayerType>
        requires std::derived_from<LayerType, Layer> && std::derived_from<LayerType, DrawableElement>
    LayerType* placedLayer(const QString& id, Layer* container);
    // The selection drawable with the id, made by `make` when it has none of that class.
    template<class LayerType, class Make>
    LayerType* selectionLayer(const QString& id, Make make);
    void placeShape(const QString& id, RectModelType rectType, const QPainterPath& path,
                    const LayerUISettings& style, qreal zPosition);
    void renderSelection(const Selection& selection);
    void removeSelectionDrawable(const QString& id);
    void showObfuscationPattern(std::uint64_t request, const std::optional<QImage>& pattern);

    Layer m_root;
    ObfuscateLayer* m_obfuscation;
    HiglightsLayer* m_highlights;
    Layer* m_drawables;
    Layer* m_selectionView;
    DrawableModelsSet m_selectionDrawables;
    CanvasCursor m_cursor = CanvasCursor::arrow;
    std::uint64_t m_obfuscationRequest = 0;
    SerialQueue m_patternQueue{QStringLiteral("com.orvel.ObfuscationPatternQueue")};
};

} // namespace orvel
