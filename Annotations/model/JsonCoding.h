#pragma once

#include "Annotations/model/CodingError.h"
#include "Annotations/model/JsonReader.h"
#include "Annotations/model/JsonWriter.h"

#include "Platform/core/Result.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace orvel {

// The JSON form of a value type: a specialisation gives
//     static void encode(JsonWriter&, const Value&);
//     static Value decode(const JsonReader&);
// where decode reads the members of the value's object.
template<class Value>
struct JsonCoding;

// The value as one compact JSON text.
template<class Value>
Result<QByteArray, CodingError> encodeJson(const Value& value)
{
    JsonWriter writer;
    writer.write(value);
    return std::move(writer).finish();
}

// The value read from a JSON text whose top-level value is its object.
template<class Value>
Result<Value, CodingError> decodeJson(const QByteArray& text)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        return Result<Value, CodingError>::failure(
            {QStringLiteral("not JSON: %1 at offset %2").arg(parseError.errorString()).arg(parseError.offset)});
    }
    if (!document.isObject())
        return Result<Value, CodingError>::failure({QStringLiteral("the top-level value is not an object")});
    const JsonReader reader(document.object());
    Value value = JsonCoding<Value>::decode(reader);
    if (reader.hasFailed())
        return Result<Value, CodingError>::failure(reader.error());
    return Result<Value, CodingError>::success(std::move(value));
}

} // namespace orvel
