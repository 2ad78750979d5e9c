#pragma once

#include "Annotations/model/CodingError.h"

#include "Platform/core/Result.h"

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>

#include <optional>
#include <vector>

namespace orvel {

template<class Value>
struct JsonCoding;

// Writes compact UTF-8 JSON with the members of each object in the order
// written, and every forward slash in a string escaped as "\/". Numbers are
// written so that reading them gives the same double. A number that is not
// finite has no JSON form: it fails the whole text, naming the member.
class JsonWriter {
public:
    void beginObject();
    void endObject();
    void beginArray();
    void endArray();

    // The key of the next value inside an object.
    void writeKey(QLatin1StringView key);

    void writeNumber(double value);
    void writeInteger(qint64 value);
    void writeBool(bool value);
    void writeString(const QString& value);

    template<class Value>
    void write(const Value& value)
    {
        JsonCoding<Value>::encode(*this, value);
    }

    void member(QLatin1StringView key, double value);
    void member(QLatin1StringView key, qint64 value);
    void member(QLatin1StringView key, bool value);
    void member(QLatin1StringView key, const QString& value);

    template<class Value>
    void member(QLatin1StringView key, const Value& value)
    {
        writeKey(key);
        write(value);
    }

    // Writes the member only when it has a value.
    template<class Value>
    void optionalMember(QLatin1StringView key, const std::optional<Value>& value)
    {
        if (value)
            member(key, *value);
    }

    template<class Value>
    void arrayMember(QLatin1StringView key, const std::vector<Value>& values)
    {
        writeKey(key);
        beginArray();
        for (const Value& value : values)
            write(value);
        endArray();
    }

    bool hasFailed() const { return m_failure.has_value(); }

    // The text, or the first failure.
    Result<QByteArray, CodingError> finish() &&;

private:
    void beginValue();
    void fail(QString reason);
    QString path() const;

    struct Level {
        bool isObject = false;
        int count = 0;
        QLatin1StringView key;
    };

    QByteArray m_text;
    std::vector<Level> m_levels;
    std::optional<CodingError> m_failure;
};

} // namespace orvel
