#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>

#include <optional>

namespace orvel {

// The shadow of a text. What a style leaves unset keeps these defaults: black
// at a third of full opacity, no offset, no blur.
struct TextShadow {
    QColor color = QColor::fromRgbF(0.0F, 0.0F, 0.0F, 1.0F / 3.0F);
    QPointF offset;
    double blurRadius = 0.0;

    bool operator==(const TextShadow&) const = default;
};

// How a text is set: the font always, the rest only when the style sets it.
// `strokeWidth` is the outline width in percent of the font size: a negative
// value strokes and fills the glyphs, a positive one only strokes them.
struct TextAttributes {
    QFont font;
    std::optional<QColor> foregroundColor;
    std::optional<double> strokeWidth;
    std::optional<QColor> strokeColor;
    std::optional<TextShadow> shadow;

    bool operator==(const TextAttributes&) const = default;
};

} // namespace orvel
