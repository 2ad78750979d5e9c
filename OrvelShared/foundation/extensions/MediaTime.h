#pragma once

#include <QtGlobal>

namespace orvel {

// A point or span on a movie's time line as a rational number of seconds:
// value / timescale.
struct MediaTime {
    qint64 value = 0;
    qint32 timescale = 1;

    double seconds() const { return double(value) / double(timescale); }

    bool operator==(const MediaTime&) const = default;
};

} // namespace orvel
