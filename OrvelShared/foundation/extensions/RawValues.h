#pragma once

#include <QLatin1StringView>
#include <QString>

#include <optional>
#include <string_view>
#include <utility>

namespace orvel {

// The stored texts of an enumeration. Specialise with
//     static constexpr std::array<std::pair<E, std::string_view>, N> table { ... };
// listing every case once.
template<class E>
struct RawValues;

template<class E>
QString rawValue(E value)
{
    for (const auto& [entry, text] : RawValues<E>::table) {
        if (entry == value)
            return QString::fromLatin1(text.data(), qsizetype(text.size()));
    }
    Q_UNREACHABLE();
    return {};
}

// The case whose stored text equals the text exactly (case-sensitive).
template<class E>
std::optional<E> fromRawValue(const QString& text)
{
    for (const auto& [entry, raw] : RawValues<E>::table) {
        if (text == QLatin1StringView(raw.data(), qsizetype(raw.size())))
            return entry;
    }
    return std::nullopt;
}

} // namespace orvel
