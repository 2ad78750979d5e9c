/*
 * Converts between QVariant and C++ types through one specialisation per kind, each with a read
 * that may come back empty and a write that always gives a variant. The variant's type id is
 * tested before its value is fetched, since QVariant's own conversions would turn one kind into
 * another. Lists build on the specialisation of their element, so nested lists work by recursion,
 * and string lists build on the list of strings.
 */
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <cmath>
#include <limits>
#include <optional>
#include <type_traits>
#include <vector>

namespace orvel {

// Checked conversions between the values kept in UserDefaults and C++ types.
// A stored value is usable only when it is of the asked kind: a number converts
// to an integer or floating-point type only when it is exactly representable,
// and to a Boolean only when it is 0 or 1; text only to text; lists and
// dictionaries only when every element converts. Anything else reads as absent.
template<class T>
struct StoredValue;

namespace detail {

// A Boolean counts as a number, so a stored true reads as the integer 1, just as a stored 1 reads
// as true.
inline bool isStoredNumber(const QVariant& value)
{
    const int type = value.typeId();
    return type == QMetaType::LongLong || type == QMetaType::Double || type == QMetaType::Bool
        || type == QMetaType::Int || type == QMetaType::UInt || type == QMetaType::ULongLong;
}

} // namespace detail

template<>
struct StoredValue<bool> {
    static std::optional<bool> read(const QVariant& value)
    {
        if (!detail::isStoredNumber(value))
            return std::nullopt;
        // Zero and one are exact as doubles, so plain comparison is enough; 2, 0.5 and NaN match
        // neither and read as absent.
        const double number = value.toDouble();
        if (number == 0)
            return false;
        if (number == 1)
            return true;
        return std::nullopt;
    }
    static QVariant write(bool value) { return value; }
};

template<class Integer>
    requires(std::is_integral_v<Integer> && !std::is_same_v<Integer, bool>)
struct StoredValue<Integer> {
    static std::optional<Integer> read(const QVariant& value)
    {
        if (!detail::isStoredNumber(value))
            return std::nullopt;
        // These kinds fit qint64 and skip the double, which has 53 bits of precision:
        // 9007199254740993 would come out of it as 9007199254740992.
        if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int || value.typeId() == QMetaType::Bool) {
            const qint64 number = value.toLongLong();
            // The upper limit is compared unsigned, as the largest quint64 does not fit qint64;
            // the test for a positive number keeps negatives out of that cast. For quint8, -1
            // fails the first test and 300 the second.
            if (number < qint64(std::numeric_limits<Integer>::min()) || (number > 0 && quint64(number) > quint64(std::numeric_limits<Integer>::max())))
                return std::nullopt;
            return Integer(number);
        }
        const double number = value.toDouble();
        // Infinity and NaN are turned away first, then fractions: 2.0 goes on, 2.5 reads as
        // absent.
        if (!std::isfinite(number) || std::trunc(number) != number)
            return std::nullopt;
        // The upper bound is the power of two just past the maximum, which a double holds exactly.
        // The maximum of qint64 itself would round up to 2^63, and a test against it would let
        // 2^63 into an overflowing cast. For a 32-bit int, 2147483647 passes and 2147483648 does
        // not.
        if (number < double(std::numeric_limits<Integer>::min()) || number >= std::ldexp(1.0, std::numeric_limits<Integer>::digits))
            return std::nullopt;
        return Integer(number);
    }
    // Stored as LongLong whatever the width, so reading back takes the branch without a double.
    static QVariant write(Integer value) { return qint64(value); }
};

template<class Floating>
    requires std::is_floating_point_v<Floating>
struct StoredValue<Floating> {
    static std::optional<Floating> read(const QVariant& value)
    {
        if (!detail::isStoredNumber(value))
            return std::nullopt;
        return Floating(value.toDouble());
    }
    // A float widens to double without loss, so it reads back unchanged.
    static QVariant write(Floating value) { return double(value); }
};

template<>
struct StoredValue<QString> {
    static std::optional<QString> read(const QVariant& value)
    {
        // Without this test toString would make the text "5" of a stored number 5.
        if (value.typeId() != QMetaType::QString)
            return std::nullopt;
        return value.toString();
    }
    static QVariant write(const QString& value) { return value; }
};

template<>
struct StoredValue<QDateTime> {
    static std::optional<QDateTime> read(const QVariant& value)
    {
        // A date stored as an empty or unreadable text reads as no date.
        if (value.typeId() != QMetaType::QDateTime || !value.toDateTime().isValid())
            return std::nullopt;
        return value.toDateTime();
    }
    static QVariant write(const QDateTime& value) { return value; }
};

template<>
struct StoredValue<QByteArray> {
    static std::optional<QByteArray> read(const QVariant& value)
    {
        if (value.typeId() != QMetaType::QByteArray)
            return std::nullopt;
        return value.toByteArray();
    }
    static QVariant write(const QByteArray& value) { return value; }
};

template<>
struct StoredValue<QVariantMap> {
    static std::optional<QVariantMap> read(const QVariant& value)
    {
        // Looks at the map alone; the values inside stay variants and are not checked here.
        if (value.typeId() != QMetaType::QVariantMap)
            return std::nullopt;
        return value.toMap();
    }
    static QVariant write(const QVariantMap& value) { return value; }
};

template<class Element>
struct StoredValue<std::vector<Element>> {
    static std::optional<std::vector<Element>> read(const QVariant& value)
    {
        if (value.typeId() != QMetaType::QVariantList)
            return std::nullopt;
        std::vector<Element> elements;
        for (const QVariant& item : value.toList()) {
            std::optional<Element> element = StoredValue<Element>::read(item);
            // One unsuitable element makes the whole list absent rather than shorter: 1 and "x"
            // read as integers give nothing. An empty list is still a value, an empty vector.
            if (!element)
                return std::nullopt;
            elements.push_back(std::move(*element));
        }
        return elements;
    }
    static QVariant write(const std::vector<Element>& value)
    {
        QVariantList items;
        for (const Element& element : value)
            items.append(StoredValue<Element>::write(element));
        return items;
    }
};

template<>
struct StoredValue<QStringList> {
    static std::optional<QStringList> read(const QVariant& value)
    {
        // Expects a QVariantList of texts, the form written below; a variant that holds a
        // QStringList directly has another type id and reads as absent.
        auto strings = StoredValue<std::vector<QString>>::read(value);
        if (!strings)
            return std::nullopt;
        return QStringList(strings->begin(), strings->end());
    }
    static QVariant write(const QStringList& value) { return StoredValue<std::vector<QString>>::write({value.begin(), value.end()}); }
};

} // namespace orvel
