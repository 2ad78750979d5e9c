/*
 * Loads the compiled-in JSON table into a hash on the first lookup and answers from memory
 * afterwards. If the table can't be read, a warning is logged and the hash stays empty, so people
 * see the bare keys.
 */
#include "OrvelShared/foundation/strings/Strings.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace orvel {

namespace {

QHash<QString, QString> loadTexts()
{
    QFile file(QStringLiteral(":/strings/en.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("Strings: the text table %s is missing", qPrintable(file.fileName()));
        return {};
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // A failed parse gives a null document, so this test catches broken JSON as well as a
    // top-level array.
    if (!document.isObject()) {
        qWarning("Strings: the text table is not a JSON object: %s", qPrintable(error.errorString()));
        return {};
    }
    QHash<QString, QString> texts;
    const QJsonObject object = document.object();
    for (auto entry = object.begin(); entry != object.end(); ++entry) {
        // Numbers, nested objects and other non-strings are skipped; their keys then count as
        // unknown.
        if (entry.value().isString())
            texts.insert(entry.key(), entry.value().toString());
    }
    return texts;
}

} // namespace

QString Strings::text(const QString& key)
{
    static const QHash<QString, QString> texts = loadTexts();
    return texts.value(key, key);
}

} // namespace orvel
