#pragma once

#include "Platform/core/Result.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvel {

// Reads the members of a JSON object strictly: a member that is missing,
// null or of another JSON type is an error naming it. Only the first error
// is kept; reads after it give empty values.
class StrictJsonReader {
public:
    explicit StrictJsonReader(const QJsonValue& value);

    QString string(QLatin1StringView name);
    bool boolean(QLatin1StringView name);
    QStringList strings(QLatin1StringView name);

    const std::optional<QString>& error() const { return m_error; }

private:
    std::optional<QJsonValue> member(QLatin1StringView name, QJsonValue::Type type, const char* typeName);
    void fail(QString description);

    QJsonObject m_object;
    std::optional<QString> m_error;
};

// Parses any JSON value, a bare scalar included (the text is read inside
// "[" and "]"), and decodes it with Response::decode(const QJsonValue&).
template<class Response>
Result<Response, QString> decodeJsonValue(const QByteArray& text)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson("[" + text + "]", &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return Result<Response, QString>::failure(QStringLiteral("The data isn't valid JSON: %1").arg(parseError.errorString()));
    if (document.array().size() != 1)
        return Result<Response, QString>::failure(QStringLiteral("The data isn't one JSON value"));
    return Response::decode(document.array().first());
}

} // namespace orvel
