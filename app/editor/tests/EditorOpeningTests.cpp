/*
 * Checks the values an image editor is opened with, by calling the calculations directly on plain
 * sizes and rectangles. Scale and dpi come from the screen's metrics and the chosen screenshot
 * size, or from the caller when there is no screen. The window's frame comes from the caller's
 * frame, and the last two frame tests work back from the picture's place or from a shared centre.
 */
#include "app/editor/ImageEditorOpening.h"
#include "app/editor/view/ImageEditorMainViewLayout.h"

#include <gtest/gtest.h>

using namespace orvel;

namespace {

ScreenMetrics screen(qreal pixelRatio, qreal resolution)
{
    ScreenMetrics metrics;
    metrics.devicePixelRatio = pixelRatio;
    metrics.resolution = QSizeF(resolution, resolution);
    metrics.size = QSizeF(1440, 900);
    return metrics;
}

} // namespace

TEST(ImageEditorOpening, TheScreenshotSizeDecidesScaleAndResolutionOnAKnownScreen)
{
    const ImageEditorScreenshotDPIHelper dpiHelper;
    const AnalyticsProperties properties{{ActionProperty::width, qint64(640)}};
    // The dpi of 300 and scale of 3 occur in no row below, so a value merely passed through from
    // the caller would show up as a failure.
    const ImageEditorOptions callers{300, 3, properties};
    const struct {
        const char* what;
        ScreenMetrics screen;
        ScreenshotSize size;
        int scale;
        // In the medium rows the dpi is the screen's resolution divided by the scale, with the
        // fraction dropped: 145 / 2 = 72.5 gives 72. A ratio of 1.5 counts as 1, so 144 stays 144.
        qreal dpi;
    } cases[] = {
        {"large keeps every pixel", screen(2, 192), ScreenshotSize::large, 1, 192},
        {"medium shows a pixel per point", screen(2, 192), ScreenshotSize::medium, 2, 96},
        {"whole dots per inch", screen(2, 145), ScreenshotSize::medium, 2, 72},
        {"a single density screen", screen(1, 96), ScreenshotSize::medium, 1, 96},
        {"a fractional ratio counts whole", screen(1.5, 144), ScreenshotSize::medium, 1, 144},
    };
    for (const auto& c : cases) {
        const ImageEditorOptions options = ImageEditorOpening::options(callers, c.screen, c.size, dpiHelper);
        EXPECT_EQ(options.scale, c.scale) << c.what;
        EXPECT_EQ(options.dpi, c.dpi) << c.what;
        // Asserted rather than expected, because the next line dereferences the optional.
        ASSERT_TRUE(options.annotateProperties) << c.what;
        EXPECT_EQ(options.annotateProperties->size(), 1u) << "the caller's analytics always travel";
    }

    const ImageEditorOptions noScreen
        = ImageEditorOpening::options(callers, std::nullopt, ScreenshotSize::medium, dpiHelper);
    EXPECT_EQ(noScreen.scale, 3);
    EXPECT_EQ(noScreen.dpi, 300);
}

TEST(ImageEditorOpening, TheCallersFrameIsUsedOnlyAtThePicturesExactSize)
{
    const QSize picture(400, 300);
    // The window has the picture's own size here, so no margin is added and the frame comes back
    // unchanged; one point more in width or less in height rejects it.
    EXPECT_EQ(ImageEditorOpening::frameToApply(QRect(10, 20, 400, 300), picture, picture), QRect(10, 20, 400, 300));
    EXPECT_EQ(ImageEditorOpening::frameToApply(QRect(10, 20, 401, 300), picture, picture), std::nullopt);
    EXPECT_EQ(ImageEditorOpening::frameToApply(QRect(10, 20, 400, 299), picture, picture), std::nullopt);
    EXPECT_EQ(ImageEditorOpening::frameToApply(std::nullopt, picture, picture), std::nullopt);
}

TEST(ImageEditorOpening, AWindowWithRoomForTheControlsKeepsThePictureOnTheCallersFrame)
{
    // The picture stands in the middle, (407 - 202) / 2 = 102 and (210 - 85) / 2 = 62 points in.
    const QRect frame(300, 200, 202, 85);
    // The window's corner is the frame's corner less those margins: 300 - 102 = 198 and 200 - 62 =
    // 138.
    const std::optional<QRect> applied = ImageEditorOpening::frameToApply(frame, frame.size(), QSize(407, 210));
    EXPECT_EQ(applied, QRect(198, 138, 407, 210));
    // The layout must put the picture back exactly on the caller's frame, so both sides have to
    // round the half points of 102.5 and 62.5 the same way.
    EXPECT_EQ(ImageEditorMainViewLayout::imageFrame(frame.size(), applied->size(), applied->size())
                  .translated(applied->topLeft()),
              frame);
    EXPECT_EQ(ImageEditorOpening::frameToApply(QRect(300, 200, 407, 210), frame.size(), QSize(407, 210)),
              std::nullopt)
        << "a frame of the window's size is not the picture's";
}

TEST(ImageEditorOpening, AnEditorOpenedFromAnotherIsCentredWhereItIs)
{
    // The centre is (300, 250); half of 200 x 100 taken off gives (200, 200), and half of 600 x
    // 500 gives (0, 0).
    EXPECT_EQ(ImageEditorOpening::frameCentredOn({100, 100, 400, 300}, {200, 100}), QRect(200, 200, 200, 100));
    EXPECT_EQ(ImageEditorOpening::frameCentredOn({100, 100, 400, 300}, {600, 500}), QRect(0, 0, 600, 500))
        << "a larger image spreads around the same centre";
}
