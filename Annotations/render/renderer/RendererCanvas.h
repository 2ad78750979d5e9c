#pragma once

#include "Annotations/model/RectModelType.h"
#include "Annotations/model/Text.h"
#include "Annotations/render/renderer/CanvasCursor.h"
#include "Annotations/render/renderer/NumberShape.h"
#include "Annotations/render/renderer/ObfuscationFill.h"
#include "Annotations/render/renderer/RenderingType.h"
#include "Annotations/render/selection/PenSelectionDash.h"
#include "Annotations/render/selection/Selection.h"
#include "Annotations/render/styles/LayerUISettings.h"

#include "Platform/reactive/Publisher.h"

#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

namespace orvel {

// The drawing operations of the annotation canvas, the only way the renderer
// reaches it. Drawables on the canvas are found by the id of what they show,
// so drawing a model again updates what is already there. Main thread only.
class RendererCanvas {
public:
    virtual ~RendererCanvas() = default;

    // Shows the path in the style at the z position: as a shape of the canvas
    // (`regular`), inside the obfuscation mask (`obfuscate`), or as the
    // highlight area of the path's bounding box (`highlight`).
    virtual void renderShape(const QString& id, RectModelType rectType, const QPainterPath& path,
                             const LayerUISettings& style, qreal zPosition) = 0;
    // Shows a number badge with its value in the font size.
    virtual void renderNumber(const NumberShape& number, qreal fontSize) = 0;
    virtual void renderText(const Text& text, std::optional<TextRenderingType> renderingType) = 0;
    // Makes the text editable; the publisher sends its contents on every
    // change. Nothing when no text has the id.
    virtual std::optional<Publisher<QString>> beginTextEditing(const QString& id) = 0;
    virtual void endTextEditing(const QString& id) = 0;
    // An unknown id is ignored.
    virtual void removeDrawable(const QString& id) = 0;
    // Every drawable and every selection drawable goes.
    virtual void removeAllDrawables() = 0;
    // Adds each decoration, or updates the one with its id; an empty list
    // removes every selection drawable.
    virtual void renderSelectionDrawables(const std::vector<Selection>& selections) = 0;
    // Unknown ids are ignored.
    virtual void removeSelectionDrawables(const std::vector<Selection>& selections) = 0;
    virtual void setCursor(CanvasCursor cursor) = 0;
    virtual void showEmojiPicker(const QString& id) = 0;
    // Runs the crawling dash on the shape with the id, or ends it.
    virtual void updateDashAnimation(const QString& id, const PenSelectionDash& animation, bool remove) = 0;
    virtual void updateObfuscation(const ObfuscationFill& fill) = 0;
    virtual QRectF bounds() const = 0;
};

} // namespace orvel
