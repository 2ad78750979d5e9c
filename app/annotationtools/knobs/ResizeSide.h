#pragma once

#include <array>

namespace orvel {

// Where a resize handle sits on a frame. Left and right name the smallest and
// largest x, bottom and top the smallest and largest y with y growing
// upwards; mid is the middle of an edge.
enum class ResizeSide { leftBottom, rightBottom, leftTop, rightTop, leftMid, rightMid, topMid, bottomMid };

inline constexpr std::array<ResizeSide, 8> allResizeSides{
    ResizeSide::leftBottom, ResizeSide::rightBottom, ResizeSide::leftTop, ResizeSide::rightTop,
    ResizeSide::leftMid,    ResizeSide::rightMid,    ResizeSide::topMid,  ResizeSide::bottomMid,
};

} // namespace orvel
