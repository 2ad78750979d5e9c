#pragma once

#include <QList>

#include <algorithm>

namespace orvel::bench {

// The middle value of a benchmark's runs (the upper one of an even count).
inline double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace orvel::bench
