/*
 * Reads typed members out of one JSON object and remembers the first thing that went wrong. The
 * public reads go through member(), which checks presence and type, and fail() records the error.
 * Callers may therefore read several members in a row and look at error() once, before using any
 * of the values.
 */
#include "OrvelShared/cloud/StrictJsonReader.h"

#include <QJsonArray>

namespace orvel {

StrictJsonReader::StrictJsonReader(const QJsonValue& value)
{
    if (value.isObject())
        m_object = value.toObject();
    else
        fail(QStringLiteral("Expected a JSON object"));
}

QString StrictJsonReader::string(QLatin1StringView name)
{
    // After a failure the null value stands in, which converts to an empty string.
    return member(name, QJsonValue::String, "a string").value_or(QJsonValue()).toString();
}

bool StrictJsonReader::boolean(QLatin1StringView name)
{
    return member(name, QJsonValue::Bool, "a Boolean").value_or(QJsonValue()).toBool();
}

QStringList StrictJsonReader::strings(QLatin1StringView name)
{
    const std::optional<QJsonValue> value = member(name, QJsonValue::Array, "a list");
    if (!value)
        return {};
    QStringList strings;
    for (const QJsonValue& element : value->toArray()) {
        if (!element.isString()) {
            fail(QStringLiteral("Member '%1' holds an element that is not a string").arg(name));
            // The strings gathered so far are dropped, so a caller gets the whole list or an empty
            // one.
            return {};
        }
        strings.append(element.toString());
    }
    return strings;
}

std::optional<QJsonValue> StrictJsonReader::member(QLatin1StringView name, QJsonValue::Type type, const char* typeName)
{
    // An earlier error ends the read here, so the check further down can only find an error of
    // this member.
    if (m_error)
        return std::nullopt;
    const QJsonValue value = m_object.value(name);
    // Missing and null are tested before the type, as both would also fail the type test and get
    // the less exact message.
    if (value.isUndefined())
        fail(QStringLiteral("Member '%1' is missing").arg(name));
    else if (value.isNull())
        fail(QStringLiteral("Member '%1' is null").arg(name));
    else if (value.type() != type)
        fail(QStringLiteral("Member '%1' is not %2").arg(name, QLatin1String(typeName)));
    if (m_error)
        return std::nullopt;
    return value;
}

void StrictJsonReader::fail(QString description)
{
    if (!m_error)
        m_error = std::move(description);
}

} // namespace orvel
