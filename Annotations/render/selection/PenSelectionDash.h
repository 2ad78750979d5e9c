#pragma once

#include "Annotations/model/Pen.h"

#include <QString>

#include <limits>
#include <numeric>
#include <vector>

namespace orvel {

// The crawling dash that shows a selected pen stroke: the dash pattern and an
// endless animation of its phase from fromValue to toValue.
struct PenSelectionDash {
    QString animationKey;
    std::vector<int> lineDashPattern;
    int fromValue = 0;
    int toValue = 0;
    double duration = 0;
    float repeatCount = 0;

    // The dash of the pen, keyed by its id: 10, 5, 5, 5 points, crawling one
    // whole pattern every 1.5 seconds without end.
    static PenSelectionDash make(const Pen& pen)
    {
        std::vector<int> pattern{10, 5, 5, 5};
        const int patternLength = std::accumulate(pattern.begin(), pattern.end(), 0);
        return {pen.id, std::move(pattern), 0, patternLength, 1.5, std::numeric_limits<float>::max()};
    }

    bool operator==(const PenSelectionDash&) const = default;
};

} // namespace orvel
