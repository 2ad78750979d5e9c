#pragma once

#include "Platform/core/Result.h"
#include "Platform/defaults/UserDefaults.h"

#include <QJsonValue>
#include <QString>

#include <concepts>
#include <optional>

namespace orvel {

enum class ObjectSaveableError { unableToEncode, noValue, unableToDecode };

inline QString localizedDescription(ObjectSaveableError error)
{
    switch (error) {
    case ObjectSaveableError::unableToEncode:
        return QStringLiteral("Unable to encode object into data");
    case ObjectSaveableError::noValue:
        return QStringLiteral("No data object found for the given key");
    case ObjectSaveableError::unableToDecode:
        return QStringLiteral("Unable to decode object into given type");
    }
    Q_UNREACHABLE();
    return {};
}

// A value that codes itself as JSON: an undefined JSON value means it cannot
// be coded, and decoding gives none for JSON that is not such a value.
template<class T>
concept JsonCodable = requires(const T& value, const QJsonValue& json) {
    { value.toJson() } -> std::same_as<QJsonValue>;
    { T::fromJson(json) } -> std::same_as<std::optional<T>>;
};

// Stores coded objects in the user defaults.
namespace ObjectSaveable {

template<JsonCodable T>
Result<void, ObjectSaveableError> setObject(UserDefaults& defaults, const T& object, const QString& key)
{
    const QJsonValue json = object.toJson();
    if (json.isUndefined())
        return Result<void, ObjectSaveableError>::failure(ObjectSaveableError::unableToEncode);
    defaults.setObject(key, json.toVariant());
    return Result<void, ObjectSaveableError>::success();
}

template<JsonCodable T>
Result<T, ObjectSaveableError> getObject(const UserDefaults& defaults, const QString& key)
{
    const QVariant stored = defaults.object(key);
    if (!stored.isValid())
        return Result<T, ObjectSaveableError>::failure(ObjectSaveableError::noValue);
    std::optional<T> object = T::fromJson(QJsonValue::fromVariant(stored));
    if (!object)
        return Result<T, ObjectSaveableError>::failure(ObjectSaveableError::unableToDecode);
    return Result<T, ObjectSaveableError>::success(std::move(*object));
}

} // namespace ObjectSaveable

} // namespace orvel
