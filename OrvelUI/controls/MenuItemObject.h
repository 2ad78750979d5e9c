#pragma once

#include <concepts>

namespace orvel {

// Base of values shown as entries of a pop-up button: the value supplies its
// visible title(), and two values with the same title are equal unless the
// value type defines an equality of its own.
//
//     struct Countdown : MenuItemObject<Countdown> {
//         QString title() const;
//         int seconds;
//     };
template <class Value>
struct MenuItemObject
{
    friend bool operator==(const Value& a, const Value& b) { return a.title() == b.title(); }
};

template <class Value>
concept MenuItemObjectType = std::derived_from<Value, MenuItemObject<Value>>;

} // namespace orvel
