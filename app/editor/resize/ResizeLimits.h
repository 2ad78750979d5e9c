#pragma once

#include <QtGlobal>

namespace orvel {

// The sizes a picture may be resized to: each side from 1 to 9999 pixels, and
// no more pixels in all than a 8192 x 8192 picture holds, so that a side
// computed from a very tall or wide picture never asks for gigabytes.
namespace ResizeLimits {

inline constexpr int minimumSide = 1;
inline constexpr int maximumSide = 9999;
inline constexpr qint64 maximumPixels = qint64(8192) * 8192;

constexpr bool isAllowedSide(qint64 side)
{
    return side >= minimumSide && side <= maximumSide;
}

constexpr bool isAllowedSize(qint64 width, qint64 height)
{
    return isAllowedSide(width) && isAllowedSide(height) && width * height <= maximumPixels;
}

} // namespace ResizeLimits

} // namespace orvel
