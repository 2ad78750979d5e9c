#pragma once

#include "Annotations/model/ModelColor.h"
#include "Annotations/model/TextAttributes.h"

#include <QString>

#include <optional>

namespace orvel {

// The style of a text annotation. Every field is optional: an absent field
// means the style does not set it.
struct TextParams {
    static constexpr double defaultFontSize = 30.0;
    static constexpr double minimumFontSize = 1.0;
    static constexpr double maximumFontSize = 4096.0;

    std::optional<QString> fontName;       // a PostScript-style name, e.g. "HelveticaNeue-Bold"
    std::optional<double> fontSize;        // point size
    std::optional<ModelColor> foregroundColor;
    std::optional<double> outlineWidth;    // the stroke width attribute, passed unchanged
    std::optional<ModelColor> outlineColor;
    std::optional<ModelColor> shadowColor;
    std::optional<double> shadowOffsetX;
    std::optional<double> shadowOffsetY;
    std::optional<double> shadowBlur;

    bool operator==(const TextParams&) const = default;

    // All nine fields absent.
    static TextParams empty();
    // "HelveticaNeue-Bold" at 30, nothing else.
    static TextParams defaultFont();
    // Every field drawn at random; the font is one of the installed families,
    // absent when none is installed.
    static TextParams randomFont();

    // The text attributes this style yields, built afresh on every call. The
    // font is the named one at `fontSize` (30 when absent), or the system font
    // at that size when no installed font has the name. Sizes the font engines
    // cannot set (zero, negative, astronomically large) are brought into
    // [minimumFontSize, maximumFontSize]; the style keeps its own value.
    TextAttributes attributes() const;

    // The style read back from text attributes: the font's PostScript-style
    // name and size, the colours in sRGB, and, when there is a shadow, its
    // colour, offset and blur.
    static TextParams textParams(const TextAttributes& attributes);

    // A copy in which every absent field is taken from `fallback`; this
    // style's own values always win.
    TextParams updatedModelWithTextParamsIfNil(const TextParams& fallback) const;

    // A copy with `foregroundColor` set to the colour.
    TextParams updatedWithColor(const ModelColor& color) const;
};

} // namespace orvel
