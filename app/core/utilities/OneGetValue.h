#pragma once

#include <optional>
#include <utility>

namespace orvel {

// A value that is read once: reading hands out the pending value and puts
// the default in its place. Used on the main thread.
template<class T>
class OneGetValue {
public:
    OneGetValue(std::optional<T> value, std::optional<T> defaultValue)
        : m_value(std::move(value)), m_defaultValue(std::move(defaultValue))
    {
    }

    std::optional<T> value() { return std::exchange(m_value, m_defaultValue); }
    void setValue(std::optional<T> value) { m_value = std::move(value); }

private:
    std::optional<T> m_value;
    std::optional<T> m_defaultValue;
};

} // namespace orvel
