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

void JsonMember<RectModelType>::write(JsonWriter& writer, QLatin1StringView key, RectModelType type)
{
    writer.member(key, toString(type));
}

RectModelType JsonMember<RectModelType>::read(const JsonReader& reader, QLatin1StringView key)
{
    const QString rawType = reader.string(key);
    if (const std::optional<RectModelType> type = rectModelTypeFromString(rawType))
        return *type;
    if (!reader.hasFailed())
        reader.fail(key, QStringLiteral("\"%1\" is not a kind of rectangle").arg(rawType));
    return RectModelType::regular;
}

} // namespace orvel
