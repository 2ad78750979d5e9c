/*
 * Converts between a style whose fields may be absent and concrete text attributes, and builds,
 * merges and recolours styles. Going to attributes, the size is limited first, then a font is
 * looked up by name with the system font as fallback, and colours and shadow are added. Merging
 * and recolouring work on copies, so the source style is unchanged.
 */
#include "Annotations/model/TextParams.h"

#include "Annotations/model/FontNameResolver.h"

#include <QFontDatabase>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

// A number drawn uniformly from [low, high); a draw that rounds to the upper
// bound is drawn again.
double uniform(double low, double high)
{
    // Needs low < high: with equal bounds no draw could pass the test and the loop would never
    // end.
    for (;;) {
        const double value = low + (high - low) * QRandomGenerator::global()->generateDouble();
        if (value < high)
            return value;
    }
}

// The size a font engine can set for the requested one.
double fontPointSize(double requested)
{
    // NaN is caught first because clamp's comparisons are all false for it and would let it
    // through. Otherwise 0 becomes 1 and 5000 becomes 4096.
    if (std::isnan(requested))
        return TextParams::defaultFontSize;
    return std::clamp(requested, TextParams::minimumFontSize, TextParams::maximumFontSize);
}

QFont systemFont(double pointSize)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(pointSize);
    return font;
}

template<class Value>
void takeIfNil(std::optional<Value>& field, const std::optional<Value>& fallback)
{
    // Only absence counts: a stored 0 or empty name is kept.
    if (!field)
        field = fallback;
}

std::optional<QColor> qColorOf(const std::optional<ModelColor>& color)
{
    if (!color)
        return std::nullopt;
    return toQColor(*color);
}

std::optional<ModelColor> modelColorOf(const std::optional<QColor>& color)
{
    if (!color)
        return std::nullopt;
    return annotationModelColor(*color);
}

} // namespace

TextParams TextParams::empty()
{
    return {};
}

TextParams TextParams::defaultFont()
{
    TextParams style;
    style.fontName = QStringLiteral("HelveticaNeue-Bold");
    style.fontSize = defaultFontSize;
    return style;
}

TextParams TextParams::randomFont()
{
    TextParams style;
    const QStringList families = FontNameResolver::installedFamilies();
    // An empty list has no valid index, so the name then stays absent.
    if (!families.isEmpty())
        style.fontName = families.at(QRandomGenerator::global()->bounded(families.size()));
    style.fontSize = uniform(20, 40);
    style.foregroundColor = ModelColor::random();
    style.outlineWidth = uniform(-4, 0);
    style.outlineColor = ModelColor::random();
    style.shadowColor = ModelColor::random();
    style.shadowOffsetX = uniform(-3, 3);
    style.shadowOffsetY = uniform(-3, 3);
    style.shadowBlur = uniform(0, 6);
    return style;
}

TextAttributes TextParams::attributes() const
{
    TextAttributes attributes;
    const double size = fontPointSize(fontSize.value_or(TextParams::defaultFontSize));
    std::optional<QFont> named;
    if (fontName)
        named = FontNameResolver::font(*fontName, size);
    // `named` is empty both without a name and when the lookup finds none; either way the system
    // font is used at the same limited size.
    attributes.font = named.value_or(systemFont(size));
    attributes.foregroundColor = qColorOf(foregroundColor);
    attributes.strokeWidth = outlineWidth;
    attributes.strokeColor = qColorOf(outlineColor);
    // One shadow field is enough to create a shadow; the others keep TextShadow's defaults.
    if (shadowColor || shadowOffsetX || shadowOffsetY || shadowBlur) {
        TextShadow shadow;
        if (shadowColor)
            shadow.color = toQColor(*shadowColor);
        // An offset needs both coordinates: X = 2 alone still gives a shadow, but with no offset.
        if (shadowOffsetX && shadowOffsetY)
            shadow.offset = {*shadowOffsetX, *shadowOffsetY};
        if (shadowBlur)
            shadow.blurRadius = *shadowBlur;
        attributes.shadow = shadow;
    }
    return attributes;
}

TextParams TextParams::textParams(const TextAttributes& attributes)
{
    TextParams style;
    style.fontName = FontNameResolver::postScriptName(attributes.font);
    // This is the font's size, not the original style's: a style without one comes back with 30. A
    // font sized in pixels reports -1.
    style.fontSize = attributes.font.pointSizeF();
    style.foregroundColor = modelColorOf(attributes.foregroundColor);
    style.outlineWidth = attributes.strokeWidth;
    style.outlineColor = modelColorOf(attributes.strokeColor);
    // A shadow fills all four fields, defaults included, so a style that set only the blur returns
    // with colour and offsets too.
    if (attributes.shadow) {
        style.shadowColor = annotationModelColor(attributes.shadow->color);
        style.shadowOffsetX = attributes.shadow->offset.x();
        style.shadowOffsetY = attributes.shadow->offset.y();
        style.shadowBlur = attributes.shadow->blurRadius;
    }
    return style;
}

TextParams TextParams::updatedModelWithTextParamsIfNil(const TextParams& fallback) const
{
    TextParams style = *this;
    takeIfNil(style.fontName, fallback.fontName);
    takeIfNil(style.fontSize, fallback.fontSize);
    takeIfNil(style.foregroundColor, fallback.foregroundColor);
    takeIfNil(style.outlineWidth, fallback.outlineWidth);
    takeIfNil(style.outlineColor, fallback.outlineColor);
    takeIfNil(style.shadowColor, fallback.shadowColor);
    // Offsets merge separately: X = 2 here and Y = 3 in the fallback combine into the offset (2,
    // 3).
    takeIfNil(style.shadowOffsetX, fallback.shadowOffsetX);
    takeIfNil(style.shadowOffsetY, fallback.shadowOffsetY);
    takeIfNil(style.shadowBlur, fallback.shadowBlur);
    return style;
}

TextParams TextParams::updatedWithColor(const ModelColor& color) const
{
    TextParams style = *this;
    style.foregroundColor = color;
    return style;
}

} // namespace orvel
