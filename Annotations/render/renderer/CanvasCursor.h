#pragma once

namespace orvel {

// The pointer shapes the annotation canvas shows.
enum class CanvasCursor {
    arrow,  // the system arrow
    move,
    resize, // horizontal resize
    scale,  // diagonal scale
    text,   // the system I-beam
};

} // namespace orvel
