#pragma once

#include "Annotations/model/CodingError.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLatin1StringView>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace orvel {

template<class Value>
struct JsonCoding;

// Reads the members of one JSON object strictly: a required member that is
// missing or null, or a member of the wrong JSON type, fails the read.
// Members not asked for are ignored. Readers of nested objects share one
// failure with the reader they came from: the first failure is kept, with the
// place where it happened, and every read after it gives a default value, so
// a decoder reads on and the caller checks hasFailed() once at the end.
class JsonReader {
public:
    explicit JsonReader(QJsonObject object);

    // Numbers must be finite; an integer literal reads as the same double.
    double number(QLatin1StringView key) const;
    std::optional<double> optionalNumber(QLatin1StringView key) const;
    // A whole number within the signed 64-bit range; 2.5 fails, 2.0 reads as 2.
    qint64 integer(QLatin1StringView key) const;
    bool boolean(QLatin1StringView key) const;
    QString string(QLatin1StringView key) const;
    std::optional<QString> optionalString(QLatin1StringView key) const;

    template<class Value>
    Value object(QLatin1StringView key) const
    {
        const std::optional<JsonReader> child = childObject(key, Presence::required);
        return child ? JsonCoding<Value>::decode(*child) : Value{};
    }

    template<class Value>
    std::optional<Value> optionalObject(QLatin1StringView key) const
    {
        const std::optional<JsonReader> child = childObject(key, Presence::optional);
        if (!child)
            return std::nullopt;
        return JsonCoding<Value>::decode(*child);
    }

    // An array whose elements are objects of the value's form.
    template<class Value>
    std::vector<Value> array(QLatin1StringView key) const
    {
        std::vector<Value> values;
        const std::optional<QJsonArray> elements = childArray(key);
        if (!elements)
            return values;
        values.reserve(size_t(elements->size()));
        for (qsizetype index = 0; index < elements->size() && !hasFailed(); ++index) {
            if (const std::optional<JsonReader> child = element(*elements, key, index))
                values.push_back(JsonCoding<Value>::decode(*child));
        }
        return values;
    }

    bool hasFailed() const { return m_failure->has_value(); }
    // The first failure; only meaningful when hasFailed().
    const CodingError& error() const { return **m_failure; }

    // Records a failure of the member's value, for checks beyond its JSON type.
    void fail(QLatin1StringView key, const QString& problem) const;

private:
    enum class Presence { required, optional };

    JsonReader(QJsonObject object, QString path, std::shared_ptr<std::optional<CodingError>> failure);

    // The member's value, or nothing when it is absent or null (a failure
    // when required) or when an earlier read failed.
    std::optional<QJsonValue> value(QLatin1StringView key, Presence presence) const;
    std::optional<double> numberValue(QLatin1StringView key, Presence presence) const;
    std::optional<QString> stringValue(QLatin1StringView key, Presence presence) const;
    std::optional<JsonReader> childObject(QLatin1StringView key, Presence presence) const;
    std::optional<QJsonArray> childArray(QLatin1StringView key) const;
    std::optional<JsonReader> element(const QJsonArray& elements, QLatin1StringView key, qsizetype index) const;
    QString pathTo(QLatin1StringView key) const;

    QJsonObject m_object;
    QString m_path;
    std::shared_ptr<std::optional<CodingError>> m_failure;
};

} // namespace orvel
