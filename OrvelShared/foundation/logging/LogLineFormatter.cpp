/*
 * Builds the text of log lines and writes nothing itself. The line methods put a heart before the
 * text, and withDictionary adds the dictionary for those that take one. dictionaryText, valueText
 * and listText call one another, so maps and lists may nest, each value being shown by its type.
 */
#include "OrvelShared/foundation/logging/LogLineFormatter.h"

#include <QDateTime>
#include <QStringList>

namespace orvel {

namespace {

const QString redHeartPrefix = QStringLiteral("\u2764\uFE0F ");
const QString yellowHeartPrefix = QStringLiteral("\U0001F49B ");

QString decimalText(double number)
{
    // The shortest digits that read back as the same number, so 0.1 stays "0.1". A whole number
    // such as 3 comes out as "3" and gets ".0" below, which tells it from an integer; "1e+20",
    // "inf" and "nan" stay as they are.
    QString text = QString::number(number, 'g', QLocale::FloatingPointShortest);
    const bool looksIntegral = !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))
        && !text.contains(QLatin1String("inf")) && !text.contains(QLatin1String("nan"));
    if (looksIntegral)
        text += QLatin1String(".0");
    return text;
}

QString listText(const QVariantList& items)
{
    QStringList texts;
    texts.reserve(items.size());
    for (const QVariant& item : items)
        texts.append(LogLineFormatter::valueText(item));
    return QLatin1Char('[') + texts.join(QLatin1String(", ")) + QLatin1Char(']');
}

} // namespace

QString LogLineFormatter::errorLine(const ErrorValue& error, const QVariantMap& info)
{
    return withDictionary(redHeartPrefix + error.description, info);
}

QString LogLineFormatter::textErrorLine(const QString& message)
{
    return redHeartPrefix + QLatin1String("Error!. ") + message;
}

QString LogLineFormatter::infoLine(const QString& message, const QVariantMap& info)
{
    return withDictionary(yellowHeartPrefix + message, info);
}

QString LogLineFormatter::errorReportLine(const ErrorValue& error)
{
    return redHeartPrefix + error.description;
}

QString LogLineFormatter::withDictionary(const QString& text, const QVariantMap& info)
{
    if (info.isEmpty())
        return text;
    return text + QLatin1String(", ") + dictionaryText(info);
}

QString LogLineFormatter::dictionaryText(const QVariantMap& info)
{
    if (info.isEmpty())
        return QStringLiteral("[:]");
    QStringList entries;
    entries.reserve(info.size());
    // QVariantMap iterates in key order, so equal dictionaries give equal text: b = 1.5 and a =
    // "x" become ["a": "x", "b": 1.5] however they were inserted.
    for (auto entry = info.cbegin(); entry != info.cend(); ++entry)
        entries.append(quoted(entry.key()) + QLatin1String(": ") + valueText(entry.value()));
    return QLatin1Char('[') + entries.join(QLatin1String(", ")) + QLatin1Char(']');
}

QString LogLineFormatter::valueText(const QVariant& value)
{
    // Covers a variant that holds no value, before the switch looks at its type.
    if (!value.isValid() || value.isNull())
        return QStringLiteral("nil");
    switch (value.typeId()) {
    case QMetaType::QString:
        return quoted(value.toString());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Int:
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QString::number(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return decimalText(value.toDouble());
    case QMetaType::QVariantMap:
        return dictionaryText(value.toMap());
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        // toList turns a string list into variants as well, so its items come back through
        // valueText and are quoted one by one.
        return listText(value.toList());
    case QMetaType::QByteArray:
        // Only the size is shown, which keeps binary content out of the log.
        return QStringLiteral("%1 bytes").arg(value.toByteArray().size());
    case QMetaType::QDateTime:
        // Converted to UTC, so the text ends in "Z" and times from different zones can be
        // compared.
        return value.toDateTime().toUTC().toString(Qt::ISODate);
    default:
        break;
    }
    // Other types that convert to text, such as QUrl, are shown without quotes; those that don't
    // are shown by their type name.
    if (value.canConvert<QString>())
        return value.toString();
    return QString::fromLatin1(value.typeName());
}

QString LogLineFormatter::quoted(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size() + 2);
    escaped += QLatin1Char('"');
    for (const QChar character : text) {
        switch (character.unicode()) {
        case '"':
            escaped += QLatin1String("\\\"");
            break;
        case '\\':
            // Doubling the backslash keeps a typed backslash and "n" apart from a real line feed,
            // which becomes "\n".
            escaped += QLatin1String("\\\\");
            break;
        case '\n':
            escaped += QLatin1String("\\n");
            break;
        case '\r':
            escaped += QLatin1String("\\r");
            break;
        case '\t':
            escaped += QLatin1String("\\t");
            break;
        case '\0':
            escaped += QLatin1String("\\0");
            break;
        default:
            if (character.unicode() < 0x20)
                escaped += QStringLiteral("\\u{%1}").arg(character.unicode(), 0, 16);
            else
                escaped += character;
        }
    }
    escaped += QLatin1Char('"');
    return escaped;
}

} // namespace orvel
