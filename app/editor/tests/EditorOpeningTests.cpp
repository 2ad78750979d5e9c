#include "app/editor/ImageEditorOpening.h"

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
    const ImageEditorOptions callers{300, 3, properties};
    const struct {
        const char* what;
        ScreenMetrics screen;
        ScreenshotSize size;
        int scale;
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
        ASSERT_TRUE(options.annotateProperties) << c.what;
        EXPECT_EQ(options.annotateProperties->size(), 1u) << "the caller's analytics always travel";
    }

    const ImageEditorOptions noScreen
        = ImageEditorOpening::options(callers, std::nullopt, ScreenshotSize::medium, dpiHelper);
    EXPECT_EQ(noScreen.scale, 3);
    EXPECT_EQ(noScreen.dpi, 300);
}

TEST(ImageEditorOpening, TheCallersFrameIsUsedOnlyAtTheEditorsExactSize)
{
    const QSize content(400, 300);
    EXPECT_EQ(ImageEditorOpening::frameToApply(QRect(10, 20, 400, 300), content), QRect(10, 20, 400, 300));
    EXPECT_EQ(ImageEditorOpening::frameToApply(QRect(10, 20, 401, 300), content), std::nullopt);
    EXPECT_EQ(ImageEditorOpening::frameToApply(QRect(10, 20, 400, 299), content), std::nullopt);
    EXPECT_EQ(ImageEditorOpening::frameToApply(std::nullopt, content), std::nullopt);
}

TEST(ImageEditorOpening, AnEditorOpenedFromAnotherIsCentredWhereItIs)
{
    EXPECT_EQ(ImageEditorOpening::frameCentredOn({100, 100, 400, 300}, {200, 100}), QRect(200, 200, 200, 100));
    EXPECT_EQ(ImageEditorOpening::frameCentredOn({100, 100, 400, 300}, {600, 500}), QRect(0, 0, 600, 500))
        << "a larger image spreads around the same centre";
}
