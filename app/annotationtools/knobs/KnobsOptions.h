#pragma once

#include "app/annotationtools/knobs/ResizeSide.h"

#include <vector>

namespace orvel {

// How a drag on a knob resizes the frame: each named edge follows the
// pointer, or, from a corner, the frame stays square.
enum class KnobsManagerMode { rectangle, square };

// Which knobs a user of the knobs puts around its frame.
enum class KnobsPositions { eightEdges, fourEdges, floating };

// The sides of the positions: all eight, the four corners, or none for a
// caller that names its own.
std::vector<ResizeSide> resizeSides(KnobsPositions positions);

struct KnobsManagerOptions {
    KnobsManagerMode mode = KnobsManagerMode::rectangle;
    KnobsPositions knobsPositions = KnobsPositions::eightEdges;
    // Whether a knob shows a resize cursor while the pointer is over it.
    bool updateCursorOnMouseEnter = false;

    bool operator==(const KnobsManagerOptions&) const = default;
};

} // namespace orvel
