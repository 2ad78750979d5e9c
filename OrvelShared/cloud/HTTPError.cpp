#include "OrvelShared/cloud/HTTPError.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace orvel {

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
    const QString fallback = QStringLiteral("Bad response");
    if (!data)
        return fallback;
    const QJsonDocument document = QJsonDocument::fromJson(*data);
    if (!document.isObject())
        return fallback;
    const QJsonValue error = document.object().value(QLatin1String("error"));
    if (error.isString())
        return error.toString();
    const QString pretty = QString::fromUtf8(document.toJson(QJsonDocument::Indented)).trimmed();
    return pretty.isEmpty() ? fallback : pretty;
}

} // namespace orvel
