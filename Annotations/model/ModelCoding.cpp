#include "Annotations/model/ModelCoding.h"

namespace orvel {

using namespace Qt::Literals::StringLiterals;

void JsonCoding<ModelColor>::encode(JsonWriter& writer, const ModelColor& color)
{
    writer.beginObject();
    writer.member("red"_L1, color.red());
    writer.member("green"_L1, color.green());
    writer.member("blue"_L1, color.blue());
    writer.member("alpha"_L1, color.alpha());
    writer.endObject();
}

ModelColor JsonCoding<ModelColor>::decode(const JsonReader& reader)
{
    const double red = reader.number("red"_L1);
    const double green = reader.number("green"_L1);
    const double blue = reader.number("blue"_L1);
    const double alpha = reader.number("alpha"_L1);
    return {red, green, blue, alpha};
}

void JsonCoding<AnnotationPoint>::encode(JsonWriter& writer, const AnnotationPoint& point)
{
    writer.beginObject();
    writer.member("x"_L1, point.x);
    writer.member("y"_L1, point.y);
    writer.endObject();
}

AnnotationPoint JsonCoding<AnnotationPoint>::decode(const JsonReader& reader)
{
    const double x = reader.number("x"_L1);
    const double y = reader.number("y"_L1);
    return {x, y};
}

void JsonCoding<TextParams>::encode(JsonWriter& writer, const TextParams& style)
{
    writer.beginObject();
    writer.optionalMember("font_name"_L1, style.fontName);
    writer.optionalMember("font_size"_L1, style.fontSize);
    writer.optionalMember("foreground_color"_L1, style.foregroundColor);
    writer.optionalMember("outline_width"_L1, style.outlineWidth);
    writer.optionalMember("outline_color"_L1, style.outlineColor);
    writer.optionalMember("shadow_color"_L1, style.shadowColor);
    writer.optionalMember("shadow_offset_x"_L1, style.shadowOffsetX);
    writer.optionalMember("shadow_offset_y"_L1, style.shadowOffsetY);
    writer.optionalMember("shadow_blur"_L1, style.shadowBlur);
    writer.endObject();
}

TextParams JsonCoding<TextParams>::decode(const JsonReader& reader)
{
    TextParams style;
    style.fontName = reader.optionalString("font_name"_L1);
    style.fontSize = reader.optionalNumber("font_size"_L1);
    style.foregroundColor = reader.optionalObject<ModelColor>("foreground_color"_L1);
    style.outlineWidth = reader.optionalNumber("outline_width"_L1);
    style.outlineColor = reader.optionalObject<ModelColor>("outline_color"_L1);
    style.shadowColor = reader.optionalObject<ModelColor>("shadow_color"_L1);
    style.shadowOffsetX = reader.optionalNumber("shadow_offset_x"_L1);
    style.shadowOffsetY = reader.optionalNumber("shadow_offset_y"_L1);
    style.shadowBlur = reader.optionalNumber("shadow_blur"_L1);
    return style;
}

void JsonCoding<Arrow>::encode(JsonWriter& writer, const Arrow& arrow)
{
    writer.beginObject();
    writer.member("id"_L1, arrow.id);
    writer.member("color"_L1, arrow.color);
    writer.member("zPosition"_L1, arrow.zPosition);
    writer.member("lineWidth"_L1, arrow.lineWidth);
    writer.member("origin"_L1, arrow.origin);
    writer.member("to"_L1, arrow.to);
    writer.endObject();
}

Arrow JsonCoding<Arrow>::decode(const JsonReader& reader)
{
    Arrow arrow;
    arrow.id = reader.string("id"_L1);
    arrow.color = reader.object<ModelColor>("color"_L1);
    arrow.zPosition = reader.number("zPosition"_L1);
    arrow.lineWidth = reader.number("lineWidth"_L1);
    arrow.origin = reader.object<AnnotationPoint>("origin"_L1);
    arrow.to = reader.object<AnnotationPoint>("to"_L1);
    return arrow;
}

void JsonCoding<Number>::encode(JsonWriter& writer, const Number& number)
{
    writer.beginObject();
    writer.member("id"_L1, number.id);
    writer.member("color"_L1, number.color);
    writer.member("zPosition"_L1, number.zPosition);
    writer.member("origin"_L1, number.origin);
    writer.member("to"_L1, number.to);
    writer.member("value"_L1, number.value);
    writer.endObject();
}

Number JsonCoding<Number>::decode(const JsonReader& reader)
{
    Number number;
    number.id = reader.string("id"_L1);
    number.color = reader.object<ModelColor>("color"_L1);
    number.zPosition = reader.number("zPosition"_L1);
    number.origin = reader.object<AnnotationPoint>("origin"_L1);
    number.to = reader.object<AnnotationPoint>("to"_L1);
    number.value = reader.integer("value"_L1);
    return number;
}

void JsonCoding<Pen>::encode(JsonWriter& writer, const Pen& pen)
{
    writer.beginObject();
    writer.member("id"_L1, pen.id);
    writer.member("color"_L1, pen.color);
    writer.member("zPosition"_L1, pen.zPosition);
    writer.arrayMember("points"_L1, pen.points);
    writer.member("lineWidth"_L1, pen.lineWidth);
    writer.endObject();
}

Pen JsonCoding<Pen>::decode(const JsonReader& reader)
{
    Pen pen;
    pen.id = reader.string("id"_L1);
    pen.color = reader.object<ModelColor>("color"_L1);
    pen.zPosition = reader.number("zPosition"_L1);
    pen.points = reader.array<AnnotationPoint>("points"_L1);
    pen.lineWidth = reader.number("lineWidth"_L1);
    return pen;
}

void JsonCoding<Rect>::encode(JsonWriter& writer, const Rect& rect)
{
    writer.beginObject();
    writer.member("rectType"_L1, toString(rect.rectType));
    writer.member("id"_L1, rect.id);
    writer.member("color"_L1, rect.color);
    writer.member("zPosition"_L1, rect.zPosition);
    writer.member("lineWidth"_L1, rect.lineWidth);
    writer.member("origin"_L1, rect.origin);
    writer.member("to"_L1, rect.to);
    writer.endObject();
}

Rect JsonCoding<Rect>::decode(const JsonReader& reader)
{
    Rect rect;
    const QString rawType = reader.string("rectType"_L1);
    if (const std::optional<RectModelType> type = rectModelTypeFromString(rawType))
        rect.rectType = *type;
    else if (!reader.hasFailed())
        reader.fail("rectType"_L1, QStringLiteral("\"%1\" is not a kind of rectangle").arg(rawType));
    rect.id = reader.string("id"_L1);
    rect.color = reader.object<ModelColor>("color"_L1);
    rect.zPosition = reader.number("zPosition"_L1);
    rect.lineWidth = reader.number("lineWidth"_L1);
    rect.origin = reader.object<AnnotationPoint>("origin"_L1);
    rect.to = reader.object<AnnotationPoint>("to"_L1);
    return rect;
}

void JsonCoding<Text>::encode(JsonWriter& writer, const Text& text)
{
    writer.beginObject();
    writer.member("id"_L1, text.id);
    writer.member("zPosition"_L1, text.zPosition);
    writer.member("style"_L1, text.style);
    writer.member("legibilityEffectEnabled"_L1, text.legibilityEffectEnabled);
    writer.member("text"_L1, text.text);
    writer.member("origin"_L1, text.origin);
    writer.member("to"_L1, text.to);
    writer.member("displayEmojiPicker"_L1, text.displayEmojiPicker);
    writer.endObject();
}

Text JsonCoding<Text>::decode(const JsonReader& reader)
{
    Text text;
    text.id = reader.string("id"_L1);
    text.zPosition = reader.number("zPosition"_L1);
    text.style = reader.object<TextParams>("style"_L1);
    text.legibilityEffectEnabled = reader.boolean("legibilityEffectEnabled"_L1);
    text.text = reader.string("text"_L1);
    text.origin = reader.object<AnnotationPoint>("origin"_L1);
    text.to = reader.object<AnnotationPoint>("to"_L1);
    text.displayEmojiPicker = reader.boolean("displayEmojiPicker"_L1);
    return text;
}

} // namespace orvel
