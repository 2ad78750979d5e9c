#include "Annotations/model/JsonReader.h"

#include <cmath>

namespace orvel {

JsonReader::JsonReader(QJsonObject object)
    : JsonReader(std::move(object), {}, std::make_shared<std::optional<CodingError>>())
{
}

JsonReader::JsonReader(QJsonObject object, QString path, std::shared_ptr<std::optional<CodingError>> failure)
    : m_object(std::move(object)), m_path(std::move(path)), m_failure(std::move(failure))
{
}

double JsonReader::number(QLatin1StringView key) const
{
    return numberValue(key, Presence::required).value_or(0.0);
}

std::optional<double> JsonReader::optionalNumber(QLatin1StringView key) const
{
    return numberValue(key, Presence::optional);
}

qint64 JsonReader::integer(QLatin1StringView key) const
{
    const std::optional<double> number = numberValue(key, Presence::required);
    if (!number)
        return 0;
    // Out of range or with a fraction, the conversion gives the fallback; a
    // number that is not 0 yet converts to the fallback 0 is such a one.
    const qint64 integer = m_object.value(key).toInteger(0);
    if (integer == 0 && *number != 0.0)
        fail(key, QStringLiteral("not a whole number within the 64-bit range"));
    return integer;
}

bool JsonReader::boolean(QLatin1StringView key) const
{
    const std::optional<QJsonValue> member = value(key, Presence::required);
    if (!member)
        return false;
    if (!member->isBool())
        fail(key, QStringLiteral("not true or false"));
    return member->toBool();
}

QString JsonReader::string(QLatin1StringView key) const
{
    return stringValue(key, Presence::required).value_or(QString());
}

std::optional<QString> JsonReader::optionalString(QLatin1StringView key) const
{
    return stringValue(key, Presence::optional);
}

void JsonReader::fail(QLatin1StringView key, const QString& problem) const
{
    if (!hasFailed())
        *m_failure = CodingError{pathTo(key) + QStringLiteral(": ") + problem};
}

std::optional<QJsonValue> JsonReader::value(QLatin1StringView key, Presence presence) const
{
    if (hasFailed())
        return std::nullopt;
    QJsonValue member = m_object.value(key);
    if (member.isUndefined() || member.isNull()) {
        if (presence == Presence::required)
            fail(key, member.isNull() ? QStringLiteral("required, but null") : QStringLiteral("required, but missing"));
        return std::nullopt;
    }
    return member;
}

std::optional<double> JsonReader::numberValue(QLatin1StringView key, Presence presence) const
{
    const std::optional<QJsonValue> member = value(key, presence);
    if (!member)
        return std::nullopt;
    if (!member->isDouble()) {
        fail(key, QStringLiteral("not a number"));
        return std::nullopt;
    }
    const double number = member->toDouble();
    if (!std::isfinite(number)) {
        fail(key, QStringLiteral("not a finite number"));
        return std::nullopt;
    }
    return number;
}

std::optional<QString> JsonReader::stringValue(QLatin1StringView key, Presence presence) const
{
    const std::optional<QJsonValue> member = value(key, presence);
    if (!member)
        return std::nullopt;
    if (!member->isString()) {
        fail(key, QStringLiteral("not a string"));
        return std::nullopt;
    }
    return member->toString();
}

std::optional<JsonReader> JsonReader::childObject(QLatin1StringView key, Presence presence) const
{
    const std::optional<QJsonValue> member = value(key, presence);
    if (!member)
        return std::nullopt;
    if (!member->isObject()) {
        fail(key, QStringLiteral("not an object"));
        return std::nullopt;
    }
    return JsonReader(member->toObject(), pathTo(key), m_failure);
}

std::optional<QJsonArray> JsonReader::childArray(QLatin1StringView key) const
{
    const std::optional<QJsonValue> member = value(key, Presence::required);
    if (!member)
        return std::nullopt;
    if (!member->isArray()) {
        fail(key, QStringLiteral("not an array"));
        return std::nullopt;
    }
    return member->toArray();
}

std::optional<JsonReader> JsonReader::element(const QJsonArray& elements, QLatin1StringView key,
                                              qsizetype index) const
{
    const QJsonValue member = elements.at(index);
    if (!member.isObject()) {
        fail(key, QStringLiteral("element %1 is not an object").arg(index));
        return std::nullopt;
    }
    return JsonReader(member.toObject(), QStringLiteral("%1[%2]").arg(pathTo(key)).arg(index), m_failure);
}

QString JsonReader::pathTo(QLatin1StringView key) const
{
    if (m_path.isEmpty())
        return key;
    return m_path + QLatin1Char('.') + key;
}

} // namespace orvel
