#pragma once

#include "Platform/defaults/UserDefaults.h"

#include <optional>

namespace orvel {

// A preference bound to one key of the standard user defaults, with the value
// it reads as while nothing usable is stored. Nothing is cached: every read
// and write goes to the store at that moment.
template<class T>
class UserDefaultsValue {
public:
    UserDefaultsValue(QString key, T defaultValue) : m_key(std::move(key)), m_defaultValue(std::move(defaultValue)) {}

    const QString& key() const { return m_key; }
    const T& defaultValue() const { return m_defaultValue; }

    T get() const { return UserDefaults::standard().value<T>(m_key).value_or(m_defaultValue); }
    void set(const T& value) const { UserDefaults::standard().setValue(m_key, value); }

    operator T() const { return get(); } // NOLINT(implicit)
    UserDefaultsValue& operator=(const T& value)
    {
        set(value);
        return *this;
    }

private:
    QString m_key;
    T m_defaultValue;
};

// A preference bound to one key that may hold nothing usable; writing no value
// removes the key.
template<class T>
class UserDefaultsOptionalValue {
public:
    explicit UserDefaultsOptionalValue(QString key) : m_key(std::move(key)) {}

    const QString& key() const { return m_key; }

    std::optional<T> get() const { return UserDefaults::standard().value<T>(m_key); }
    void set(const std::optional<T>& value) const
    {
        if (value)
            UserDefaults::standard().setValue(m_key, *value);
        else
            UserDefaults::standard().removeObject(m_key);
    }

    operator std::optional<T>() const { return get(); } // NOLINT(implicit)
    UserDefaultsOptionalValue& operator=(const std::optional<T>& value)
    {
        set(value);
        return *this;
    }

private:
    QString m_key;
};

} // namespace orvel
