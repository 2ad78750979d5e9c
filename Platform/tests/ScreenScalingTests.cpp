#include "Platform/display/ScreenScaling.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

std::string describe(const QRect& rect)
{
    return std::to_string(rect.x()) + "," + std::to_string(rect.y()) + " " + std::to_string(rect.width()) + "x"
           + std::to_string(rect.height());
}

// Each edge goes to its nearest device pixel line, counted from the screen's
// corner, so a selection snapped to device pixels is read exactly.
TEST(ScreenScaling, ALogicalRectangleCoversTheDevicePixelsItsEdgesLieOn)
{
    const struct {
        const char* what;
        ScreenScaling scaling;
        QRectF logical;
        QRect native;
    } cases[] = {
        {"unscaled", {{0, 0}, 1}, QRectF(10, 20, 300, 200), QRect(10, 20, 300, 200)},
        {"unscaled, a screen on the right", {{1920, 0}, 1}, QRectF(1930, 5, 301, 199), QRect(1930, 5, 301, 199)},
        {"1.25, a selection of odd device pixels", {{0, 0}, 1.25}, QRectF(40, 183.2, 640.8, 431.2),
         QRect(50, 229, 801, 539)},
        {"1.25, the kept selection", {{0, 0}, 1.25}, QRectF(100, 100, 500, 200), QRect(125, 125, 625, 250)},
        {"1.25, a window between whole points", {{0, 0}, 1.25}, QRectF(48, 48, 721.6, 260),
         QRect(60, 60, 902, 325)},
        {"1.25, edges off the pixels go to the nearest", {{0, 0}, 1.25}, QRectF(10.3, 10.3, 100.3, 50.3),
         QRect(13, 13, 125, 63)},
        {"1.5, one point", {{0, 0}, 1.5}, QRectF(1, 1, 1, 1), QRect(2, 2, 1, 1)},
        {"2, half points on a screen on the right", {{1920, 0}, 2}, QRectF(1930.5, 10, 99.5, 51),
         QRect(1941, 20, 199, 102)},
        {"2, a screen below", {{0, 1080}, 2}, QRectF(7, 1083, 11, 13), QRect(14, 1086, 22, 26)},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        const QRect native = row.scaling.toNative(row.logical);
        EXPECT_EQ(native, row.native) << describe(native);
    }
}

// A window's or a tool's device pixels, taken to points and back, are the
// same pixels: nothing of a recorded window is cut off or added.
TEST(ScreenScaling, DevicePixelsComeBackFromTheirLogicalRectangle)
{
    const QPoint origins[] = {{0, 0}, {1920, 0}, {1366, 768}};
    const QRect pixels[] = {{0, 0, 1, 1},       {1, 1, 1, 1},     {3, 5, 7, 11},   {60, 60, 902, 325},
                            {51, 229, 801, 539}, {61, 61, 903, 327}, {0, 0, 1920, 1080}};
    for (const qreal ratio : {1.0, 1.25, 1.5, 1.75, 2.0, 3.0}) {
        for (const QPoint& origin : origins) {
            const ScreenScaling scaling{origin, ratio};
            for (const QRect& relative : pixels) {
                const QRect native = relative.translated(origin);
                const QRectF logical = scaling.toLogical(native);
                EXPECT_EQ(scaling.toNative(logical), native)
                    << ratio << " at " << origin.x() << "," << origin.y() << ": " << describe(native);
                EXPECT_DOUBLE_EQ(logical.width() * ratio, native.width());
            }
        }
    }
}

// Two rectangles side by side in points touch on the screen: no device
// pixel between them is lost or read twice.
TEST(ScreenScaling, RectanglesThatShareAnEdgeShareItInDevicePixels)
{
    for (const qreal ratio : {1.25, 1.5, 1.75}) {
        const ScreenScaling scaling{{0, 0}, ratio};
        const QRectF left(40.3, 10, 320.4, 10);
        const QRectF right(left.right(), 10, 301.1, 10);
        EXPECT_EQ(scaling.toNative(left).right() + 1, scaling.toNative(right).left()) << ratio;
        EXPECT_EQ(scaling.toNative(left.united(right)).width(),
                  scaling.toNative(left).width() + scaling.toNative(right).width())
            << ratio;
    }
}

} // namespace
} // namespace orvel
