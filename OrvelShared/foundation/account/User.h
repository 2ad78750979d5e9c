#pragma once

#include <QString>

#include <optional>

namespace orvel {

// The signed-in person, as far as the system knows them.
struct User {
    QString email;

    // Whether the address belongs to the maker's own mail domain: the text
    // after the last at sign (the whole address when there is none) equals a
    // listed domain exactly, letter case included.
    std::optional<bool> isInternal() const;

    bool operator==(const User&) const = default;
};

} // namespace orvel
