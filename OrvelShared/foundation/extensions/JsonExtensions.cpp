/*
 * Parses JSON bytes and writes them out again indented, so the original spacing is lost.
 */
#include "OrvelShared/foundation/extensions/JsonExtensions.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace orvel {

std::optional<QString> prettyPrintedJSONString(const QByteArray& data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || document.isNull())
        return std::nullopt;
    QByteArray text = document.toJson(QJsonDocument::Indented);
    // The indented output ends in a line break, which is removed so that the text can be shown as
    // it is.
    if (text.endsWith('\n'))
        text.chop(1);
    return QString::fromUtf8(text);
}

} // namespace orvel
