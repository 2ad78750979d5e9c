#pragma once

#include <QColor>

#include <cstdlib>

namespace orvel::testing {

// Whether two colours differ by at most the tolerance in every channel, alpha
// included: antialiasing and blending round by a step or two, video coding
// shifts colours further.
inline bool isNear(const QColor& actual, const QColor& expected, int tolerance = 2)
{
    return std::abs(actual.red() - expected.red()) <= tolerance && std::abs(actual.green() - expected.green()) <= tolerance
        && std::abs(actual.blue() - expected.blue()) <= tolerance && std::abs(actual.alpha() - expected.alpha()) <= tolerance;
}

} // namespace orvel::testing
