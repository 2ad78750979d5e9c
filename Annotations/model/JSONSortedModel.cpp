/*
 * Writes the records of the annotation document as JSON objects and reads them back, one pair of
 * functions for each record type. The document's pair hands its arrays to the writer and reader,
 * with the element type choosing the coding for the records inside. Member names are the file
 * format: a name must be the same in encode, in decode and in the type's field list, or saved
 * documents stop being readable.
 */
#include "Annotations/model/JSONSortedModel.h"

#include "Annotations/model/ModelCoding.h"

namespace orvel {

using namespace Qt::Literals::StringLiterals;

void JsonCoding<JSONOriginToModel>::encode(JsonWriter& writer, const JSONOriginToModel& record)
{
    writer.beginObject();
    writer.optionalMember("id"_L1, record.id);
    writer.member("color"_L1, record.color);
    writer.member("zPosition"_L1, record.zPosition);
    writer.member("origin"_L1, record.origin);
    writer.member("to"_L1, record.to);
    writer.endObject();
}

// The reader already stands on the record's object. A bad member does not stop the function: the
// reader remembers the failure, and decodeJson() asks for it afterwards and drops the value. Until
// then a returned record may be only partly right.
JSONOriginToModel JsonCoding<JSONOriginToModel>::decode(const JsonReader& reader)
{
    JSONOriginToModel record;
    record.id = reader.optionalString("id"_L1);
    record.color = reader.object<ModelColor>("color"_L1);
    record.zPosition = reader.number("zPosition"_L1);
    record.origin = reader.object<AnnotationPoint>("origin"_L1);
    record.to = reader.object<AnnotationPoint>("to"_L1);
    return record;
}

void JsonCoding<JSONNumberModel>::encode(JsonWriter& writer, const JSONNumberModel& record)
{
    writer.beginObject();
    writer.optionalMember("id"_L1, record.id);
    writer.member("color"_L1, record.color);
    writer.member("zPosition"_L1, record.zPosition);
    writer.member("origin"_L1, record.origin);
    writer.member("to"_L1, record.to);
    writer.member("number"_L1, record.number);
    writer.endObject();
}

JSONNumberModel JsonCoding<JSONNumberModel>::decode(const JsonReader& reader)
{
    JSONNumberModel record;
    record.id = reader.optionalString("id"_L1);
    record.color = reader.object<ModelColor>("color"_L1);
    record.zPosition = reader.number("zPosition"_L1);
    record.origin = reader.object<AnnotationPoint>("origin"_L1);
    record.to = reader.object<AnnotationPoint>("to"_L1);
    // Read as an integer because the field is a qint64, unlike the z position, which is a double.
    record.number = reader.integer("number"_L1);
    return record;
}

void JsonCoding<JSONPenModel>::encode(JsonWriter& writer, const JSONPenModel& record)
{
    writer.beginObject();
    writer.optionalMember("id"_L1, record.id);
    writer.member("color"_L1, record.color);
    writer.member("zPosition"_L1, record.zPosition);
    // The order of the points is the course of the stroke, so they are kept in an array as they
    // come.
    writer.arrayMember("points"_L1, record.points);
    writer.endObject();
}

JSONPenModel JsonCoding<JSONPenModel>::decode(const JsonReader& reader)
{
    JSONPenModel record;
    record.id = reader.optionalString("id"_L1);
    record.color = reader.object<ModelColor>("color"_L1);
    record.zPosition = reader.number("zPosition"_L1);
    record.points = reader.array<AnnotationPoint>("points"_L1);
    return record;
}

void JsonCoding<JSONTextModel>::encode(JsonWriter& writer, const JSONTextModel& record)
{
    writer.beginObject();
    writer.optionalMember("id"_L1, record.id);
    writer.member("zPosition"_L1, record.zPosition);
    writer.member("origin"_L1, record.origin);
    // The end point is optional in the record type, though the converter always sets it when it
    // saves models.
    writer.optionalMember("to"_L1, record.to);
    writer.member("text"_L1, record.text);
    writer.member("style"_L1, record.style);
    writer.member("legibilityEffectEnabled"_L1, record.legibilityEffectEnabled);
    writer.endObject();
}

JSONTextModel JsonCoding<JSONTextModel>::decode(const JsonReader& reader)
{
    JSONTextModel record;
    record.id = reader.optionalString("id"_L1);
    record.zPosition = reader.number("zPosition"_L1);
    record.origin = reader.object<AnnotationPoint>("origin"_L1);
    // Stays without a value when the member is absent. That is different from a point at (0, 0):
    // the converter measures the text only in the first case.
    record.to = reader.optionalObject<AnnotationPoint>("to"_L1);
    record.text = reader.string("text"_L1);
    // The style object itself is required, but its fields may be unset; the converter completes
    // them from the document's style.
    record.style = reader.object<TextParams>("style"_L1);
    record.legibilityEffectEnabled = reader.boolean("legibilityEffectEnabled"_L1);
    return record;
}

void JsonCoding<JSONSortedModel>::encode(JsonWriter& writer, const JSONSortedModel& document)
{
    writer.beginObject();
    // The common style is written even when it has no field set, because decode asks for it
    // without exception.
    writer.member("style"_L1, document.style);
    writer.arrayMember("texts"_L1, document.texts);
    writer.arrayMember("arrows"_L1, document.arrows);
    writer.arrayMember("pens"_L1, document.pens);
    writer.arrayMember("rects"_L1, document.rects);
    writer.arrayMember("obfuscates"_L1, document.obfuscates);
    writer.arrayMember("highlights"_L1, document.highlights);
    writer.arrayMember("numbers"_L1, document.numbers);
    writer.endObject();
}

JSONSortedModel JsonCoding<JSONSortedModel>::decode(const JsonReader& reader)
{
    JSONSortedModel document;
    document.style = reader.object<TextParams>("style"_L1);
    document.texts = reader.array<JSONTextModel>("texts"_L1);
    document.arrows = reader.array<JSONOriginToModel>("arrows"_L1);
    document.pens = reader.array<JSONPenModel>("pens"_L1);
    document.rects = reader.array<JSONOriginToModel>("rects"_L1);
    document.obfuscates = reader.array<JSONOriginToModel>("obfuscates"_L1);
    document.highlights = reader.array<JSONOriginToModel>("highlights"_L1);
    document.numbers = reader.array<JSONNumberModel>("numbers"_L1);
    return document;
}

} // namespace orvel
