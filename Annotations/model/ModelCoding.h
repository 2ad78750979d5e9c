#pragma once

// The models' own JSON forms: each model is one object whose keys are its
// field names, written in field order and all required on reading.

#include "Annotations/model/AnnotationPoint.h"
#include "Annotations/model/Arrow.h"
#include "Annotations/model/JsonCoding.h"
#include "Annotations/model/ModelColor.h"
#include "Annotations/model/Number.h"
#include "Annotations/model/Pen.h"
#include "Annotations/model/Rect.h"
#include "Annotations/model/Text.h"
#include "Annotations/model/TextParams.h"

namespace orvel {

// {"red", "green", "blue", "alpha"}
template<>
struct JsonCoding<ModelColor> {
    static void encode(JsonWriter& writer, const ModelColor& color);
    static ModelColor decode(const JsonReader& reader);
};

// {"x", "y"}
template<>
struct JsonCoding<AnnotationPoint> {
    static void encode(JsonWriter& writer, const AnnotationPoint& point);
    static AnnotationPoint decode(const JsonReader& reader);
};

// "font_name", "font_size", "foreground_color", "outline_width",
// "outline_color", "shadow_color", "shadow_offset_x", "shadow_offset_y",
// "shadow_blur": each written only when set; missing or null reads as unset.
template<>
struct JsonCoding<TextParams> {
    static void encode(JsonWriter& writer, const TextParams& style);
    static TextParams decode(const JsonReader& reader);
};

// "id", "color", "zPosition", "lineWidth", "origin", "to"
template<>
struct JsonCoding<Arrow> {
    static void encode(JsonWriter& writer, const Arrow& arrow);
    static Arrow decode(const JsonReader& reader);
};

// "id", "color", "zPosition", "origin", "to", "value"
template<>
struct JsonCoding<Number> {
    static void encode(JsonWriter& writer, const Number& number);
    static Number decode(const JsonReader& reader);
};

// "id", "color", "zPosition", "points", "lineWidth"
template<>
struct JsonCoding<Pen> {
    static void encode(JsonWriter& writer, const Pen& pen);
    static Pen decode(const JsonReader& reader);
};

// "rectType" (the raw text of the kind), "id", "color", "zPosition",
// "lineWidth", "origin", "to"
template<>
struct JsonCoding<Rect> {
    static void encode(JsonWriter& writer, const Rect& rect);
    static Rect decode(const JsonReader& reader);
};

// "id", "zPosition", "style", "legibilityEffectEnabled", "text", "origin",
// "to", "displayEmojiPicker"
template<>
struct JsonCoding<Text> {
    static void encode(JsonWriter& writer, const Text& text);
    static Text decode(const JsonReader& reader);
};

} // namespace orvel
