#pragma once

// The models' own JSON forms: each model is one object whose keys are its
// field names, written in the order of its field list and all required on
// reading, unless optional.

#include "Annotations/model/AnnotationPoint.h"
#include "Annotations/model/Arrow.h"
#include "Annotations/model/JsonFields.h"
#include "Annotations/model/ModelColor.h"
#include "Annotations/model/Number.h"
#include "Annotations/model/Pen.h"
#include "Annotations/model/Rect.h"
#include "Annotations/model/RectModelType.h"
#include "Annotations/model/Text.h"
#include "Annotations/model/TextParams.h"

namespace orvel {

// {"red", "green", "blue", "alpha"}: the colour keeps its components to itself.
template<>
struct JsonCoding<ModelColor> {
    static void encode(JsonWriter& writer, const ModelColor& color);
    static ModelColor decode(const JsonReader& reader);
};

// The raw text of the kind; another text fails the read.
template<>
struct JsonMember<RectModelType> {
    static void write(JsonWriter& writer, QLatin1StringView key, RectModelType type);
    static RectModelType read(const JsonReader& reader, QLatin1StringView key);
};

template<>
struct JsonFields<AnnotationPoint> {
    static constexpr std::tuple list{field("x", &AnnotationPoint::x), field("y", &AnnotationPoint::y)};
};

// Each written only when set; missing or null reads as unset.
template<>
struct JsonFields<TextParams> {
    static constexpr std::tuple list{
        field("font_name", &TextParams::fontName),
        field("font_size", &TextParams::fontSize),
        field("foreground_color", &TextParams::foregroundColor),
        field("outline_width", &TextParams::outlineWidth),
        field("outline_color", &TextParams::outlineColor),
        field("shadow_color", &TextParams::shadowColor),
        field("shadow_offset_x", &TextParams::shadowOffsetX),
        field("shadow_offset_y", &TextParams::shadowOffsetY),
        field("shadow_blur", &TextParams::shadowBlur),
    };
};

template<>
struct JsonFields<Arrow> {
    static constexpr std::tuple list{
        field("id", &Arrow::id),
        field("color", &Arrow::color),
        field("zPosition", &Arrow::zPosition),
        field("lineWidth", &Arrow::lineWidth),
        field("origin", &Arrow::origin),
        field("to", &Arrow::to),
    };
};

template<>
struct JsonFields<Number> {
    static constexpr std::tuple list{
        field("id", &Number::id),
        field("color", &Number::color),
        field("zPosition", &Number::zPosition),
        field("origin", &Number::origin),
        field("to", &Number::to),
        field("value", &Number::value),
    };
};

template<>
struct JsonFields<Pen> {
    static constexpr std::tuple list{
        field("id", &Pen::id),
        field("color", &Pen::color),
        field("zPosition", &Pen::zPosition),
        field("points", &Pen::points),
        field("lineWidth", &Pen::lineWidth),
    };
};

template<>
struct JsonFields<Rect> {
    static constexpr std::tuple list{
        field("rectType", &Rect::rectType),
        field("id", &Rect::id),
        field("color", &Rect::color),
        field("zPosition", &Rect::zPosition),
        field("lineWidth", &Rect::lineWidth),
        field("origin", &Rect::origin),
        field("to", &Rect::to),
    };
};

template<>
struct JsonFields<Text> {
    static constexpr std::tuple list{
        field("id", &Text::id),
        field("zPosition", &Text::zPosition),
        field("style", &Text::style),
        field("legibilityEffectEnabled", &Text::legibilityEffectEnabled),
        field("text", &Text::text),
        field("origin", &Text::origin),
        field("to", &Text::to),
        field("displayEmojiPicker", &Text::displayEmojiPicker),
    };
};

} // namespace orvel
