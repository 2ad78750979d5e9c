#pragma once

#include "Annotations/model/AnnotationPoint.h"
#include "Annotations/model/ModelColor.h"
#include "Annotations/model/ModelIdentifier.h"
#include "Annotations/model/TextParams.h"

#include <QRectF>
#include <QString>

namespace orvel {

// A piece of styled text in a box on the image. Its colour is its style's
// foreground colour. Make one with designated initialisers; `origin` and `to`
// must be given, the other fields have their defaults:
//     Text{.origin = {10, 10}, .to = {200, 60}}
struct Text {
    static constexpr double defaultZPosition = 10.0;

    QString id = newModelId();
    double zPosition = defaultZPosition;
    TextParams style{};
    // Whether the canvas shows the text with its legibility effect.
    bool legibilityEffectEnabled = false;
    QString text{};
    AnnotationPoint origin{};
    AnnotationPoint to{};
    // Carried with the text and coded; nothing in the model decides on it.
    bool displayEmojiPicker = false;

    // The style's foreground colour, or ModelColor::defaultColor() when the
    // style has none.
    ModelColor color() const;
    // Sets the style's foreground colour; nothing else of the style changes.
    void setColor(const ModelColor& color);

    // The normalised box of origin and to.
    QRectF frame() const;
    // Sets origin to the top-left and to the bottom-right corner of the
    // rectangle (a negative width or height is turned around first).
    void setFrame(const QRectF& frame);

    // The frame of the text's view on the canvas: the frame made taller by
    // 8 points per 30 points of font size (when the style has a size), then
    // grown to whole numbers.
    QRectF renderFrame() const;

    bool operator==(const Text&) const = default;

    struct Mocks {
        // A sample text at z position 1 in (50, 50)-(200, 200); a fresh id on
        // every call.
        static Text mockText1();
    };
};

} // namespace orvel
