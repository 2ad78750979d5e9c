#include "Annotations/model/JsonWriter.h"

#include <QLocale>

#include <cmath>

namespace orvel {

namespace {

void appendEscaped(QByteArray& text, const QByteArray& utf8)
{
    text += '"';
    for (const char character : utf8) {
        switch (character) {
        case '"':
            text += "\\\"";
            break;
        case '\\':
            text += "\\\\";
            break;
        case '/':
            text += "\\/";
            break;
        case '\b':
            text += "\\b";
            break;
        case '\f':
            text += "\\f";
            break;
        case '\n':
            text += "\\n";
            break;
        case '\r':
            text += "\\r";
            break;
        case '\t':
            text += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(character) < 0x20)
                text += "\\u00" + QByteArray::number(static_cast<unsigned char>(character), 16).rightJustified(2, '0');
            else
                text += character;
        }
    }
    text += '"';
}

} // namespace

void JsonWriter::beginObject()
{
    beginValue();
    m_text += '{';
    m_levels.push_back({true, 0, {}});
}

void JsonWriter::endObject()
{
    m_levels.pop_back();
    m_text += '}';
}

void JsonWriter::beginArray()
{
    beginValue();
    m_text += '[';
    m_levels.push_back({false, 0, {}});
}

void JsonWriter::endArray()
{
    m_levels.pop_back();
    m_text += ']';
}

void JsonWriter::writeKey(QLatin1StringView key)
{
    Level& level = m_levels.back();
    if (level.count++ > 0)
        m_text += ',';
    level.key = key;
    appendEscaped(m_text, QByteArray(key.data(), key.size()));
    m_text += ':';
}

void JsonWriter::writeNumber(double value)
{
    beginValue();
    if (!std::isfinite(value)) {
        fail(QStringLiteral("%1: %2 is not a finite number, which JSON cannot hold").arg(path()).arg(value));
        return;
    }
    m_text += QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
}

void JsonWriter::writeInteger(qint64 value)
{
    beginValue();
    m_text += QByteArray::number(value);
}

void JsonWriter::writeBool(bool value)
{
    beginValue();
    m_text += value ? "true" : "false";
}

void JsonWriter::writeString(const QString& value)
{
    beginValue();
    appendEscaped(m_text, value.toUtf8());
}

void JsonWriter::member(QLatin1StringView key, double value)
{
    writeKey(key);
    writeNumber(value);
}

void JsonWriter::member(QLatin1StringView key, qint64 value)
{
    writeKey(key);
    writeInteger(value);
}

void JsonWriter::member(QLatin1StringView key, bool value)
{
    writeKey(key);
    writeBool(value);
}

void JsonWriter::member(QLatin1StringView key, const QString& value)
{
    writeKey(key);
    writeString(value);
}

Result<QByteArray, CodingError> JsonWriter::finish() &&
{
    if (m_failure)
        return Result<QByteArray, CodingError>::failure(std::move(*m_failure));
    return Result<QByteArray, CodingError>::success(std::move(m_text));
}

void JsonWriter::beginValue()
{
    if (m_levels.empty() || m_levels.back().isObject)
        return;
    if (m_levels.back().count++ > 0)
        m_text += ',';
}

void JsonWriter::fail(QString reason)
{
    if (!m_failure)
        m_failure = CodingError{std::move(reason)};
}

QString JsonWriter::path() const
{
    QString path;
    for (const Level& level : m_levels) {
        if (level.isObject)
            path += (path.isEmpty() ? QString() : QStringLiteral(".")) + QString(level.key);
        else
            path += QStringLiteral("[%1]").arg(level.count - 1);
    }
    return path;
}

} // namespace orvel
