#pragma once

namespace orvel {

// One visitor of a std::variant made of a lambda per case.
template<class... Cases>
struct Overloaded : Cases... {
    using Cases::operator()...;
};

} // namespace orvel
