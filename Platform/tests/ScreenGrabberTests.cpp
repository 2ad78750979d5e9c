#include "Platform/grab/ScreenGrabber.h"

#include "Platform/testing/ColouredWindows.h"

#include <QScreen>

#include <gtest/gtest.h>

namespace orvel {
namespace {

void expectOpaque(const QImage& image)
{
    ASSERT_EQ(image.format(), QImage::Format_RGB32) << "the test's X server uses 32-bit pixels";
    for (int line = 0; line < image.height(); ++line) {
        const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(line));
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(pixels[x] >> 24, 0xffu) << "pixel " << x << "," << line;
    }
}

// Qt's 32-bit RGB pixels are 0xffRRGGBB, and some of its drawing paths copy
// the top byte as alpha; the X server keeps whatever top byte a program drew
// with, zero for the root window's own background. A grab fills it in, or
// pictures made from it come out transparent.
TEST(ScreenGrabberTest, GrabbedPixelsAreOpaqueAndKeepTheirColour)
{
    const auto window = testing::showColouredWindow(QRect(40, 50, 120, 80), QColor(10, 200, 30));
    const auto grabber = ScreenGrabber::createForDisplay();
    const auto ours = grabber->grab(QRect(60, 60, 40, 30));
    ASSERT_TRUE(ours.isSuccess());
    EXPECT_TRUE(testing::isFilledWith(ours.value(), QColor(10, 200, 30)));
    expectOpaque(ours.value());

    // The desktop's far corner, where no test puts a window.
    const auto desktop = grabber->grab(QRect(QPoint(0, 0), QSize(8, 8)).translated(
        window->screen()->geometry().bottomRight() - QPoint(8, 8)));
    ASSERT_TRUE(desktop.isSuccess());
    expectOpaque(desktop.value());
}

} // namespace
} // namespace orvel
