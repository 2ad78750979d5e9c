/*
 * Words an HTTPError for the user and for the log. Only badResponse looks into the body, for a
 * message of the service's; the other kinds have fixed texts, which the log uses too.
 */
#include "OrvelShared/cloud/HTTPError.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace orvel {

namespace {

// The text the service meant for people, where its body holds one.
std::optional<QString> servicesMessage(const QByteArray& body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    // A body that is not JSON parses to a null document and ends here too, so the user reads "Bad
    // response".
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject answer = document.object();
    const QJsonValue error = answer.value(QLatin1String("error"));
    // The first text that is not blank wins, and a value that is no string reads as empty: for
    // {"error":{"message":"Quota"}} the first two candidates are empty and the third gives Quota.
    for (const QJsonValue& candidate : {error, answer.value(QLatin1String("message")),
                                        error.toObject().value(QLatin1String("message"))}) {
        const QString text = candidate.toString().trimmed();
        if (!text.isEmpty())
            return text;
    }
    return std::nullopt;
}

} // namespace

QString HTTPError::localizedDescription() const
{
    switch (kind) {
    case Kind::cancelledTask:
        return QStringLiteral("Request is cancelled");
    case Kind::invalidResponse:
        return QStringLiteral("Invalid response");
    case Kind::badResponse:
        break;
    }
    const std::optional<QString> message = data ? servicesMessage(*data) : std::nullopt;
    return message.value_or(QStringLiteral("Bad response"));
}

QString HTTPError::logDescription() const
{
    if (kind != Kind::badResponse)
        return localizedDescription();
    return QStringLiteral("%1 (status %2, body: %3)")
        .arg(localizedDescription())
        .arg(statusCode)
        .arg(data ? QString::fromUtf8(*data) : QStringLiteral("none"));
}

} // namespace orvel
