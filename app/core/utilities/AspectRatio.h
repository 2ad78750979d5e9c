#pragma once

namespace orvel {

// Whole numbers of a width and a height in their lowest terms.
struct AspectRatio {
    int widthSide = 0;
    int heightSide = 0;

    bool operator==(const AspectRatio&) const = default;
};

} // namespace orvel
