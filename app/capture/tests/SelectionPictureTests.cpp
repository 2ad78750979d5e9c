/*
 * Checks the pictures a selection yields: the layer the annotations are drawn on, that layer
 * composed over a picture, the crop of a frozen screen picture, and an image copied to the
 * clipboard from another thread. Selections are given in points and images in device pixels, so
 * the expected sizes are points times the ratio. For the crops, pixelsPicture writes each pixel's
 * own place into its colour and pixelOf reads it back, which makes a shift by a single pixel
 * visible.
 */
#include "SceneActionsFixture.h"

#include "app/annotationtools/AnnotationViewController.h"
#include "app/capture/FrozenPicture.h"
#include "app/capture/SelectionPicture.h"
#include "app/sharing/PasteboardHelper.h"

#include <QClipboard>
#include <QMimeData>
#include <QPainter>

#include <thread>

namespace orvel {
namespace {

// The size is in device pixels. The ratio only tells painters how many of them make a point: 200 x
// 120 pixels at ratio 2 are painted on as 100 x 60 points.
QImage filled(const QSize& pixels, qreal devicePixelRatio, const QColor& colour, QImage::Format format)
{
    QImage image(pixels, format);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(colour);
    return image;
}

TEST(SelectionPicture, TheAnnotationLayerCoversTheSelectionInDevicePixelsAndStartsTransparent)
{
    ServiceContainer::shared().registerType<SettingsService, Settings>(QStringLiteral("settingsService"));
    AnnotationViewController annotations(AnnotationsCanvasFactory::instantiate());
    annotations.resize(160, 90);
    for (const qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        const QImage layer = SelectionPicture::annotationLayer(annotations, QSizeF(160, 90), ratio);
        EXPECT_EQ(layer.size(), QSize(int(160 * ratio), int(90 * ratio)));
        EXPECT_EQ(layer.devicePixelRatio(), ratio);
        EXPECT_EQ(layer.pixelColor(0, 0).alpha(), 0);
        EXPECT_EQ(layer.pixelColor(layer.width() - 1, layer.height() - 1).alpha(), 0);
    }
}

// A layer with a red mark in its top left quarter, over a blue picture.
TEST(SelectionPicture, ComposingDrawsTheLayerPixelForPixelAndKeepsThePicturesSize)
{
    for (const qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        const QSize pixels(int(100 * ratio), int(60 * ratio));
        const QImage picture = filled(pixels, ratio, Qt::blue, QImage::Format_RGB32);
        QImage layer = filled(pixels, ratio, Qt::transparent, QImage::Format_ARGB32_Premultiplied);
        // The rectangle is in points, so at ratio 2 it covers 100 x 60 of the 200 x 120 pixels, a
        // quarter at either ratio. The painter is a temporary that ends with this statement,
        // before the layer is read.
        QPainter(&layer).fillRect(QRectF(0, 0, 50, 30), Qt::red);

        const QImage composed = SelectionPicture::compose(picture, layer);

        EXPECT_EQ(composed.size(), pixels);
        EXPECT_EQ(composed.devicePixelRatio(), ratio);
        EXPECT_FALSE(composed.hasAlphaChannel());
        EXPECT_EQ(composed.pixelColor(0, 0), QColor(Qt::red));
        // The last red pixel and the first blue one, (49, 29) and (50, 30) at ratio 1, (99, 59)
        // and (100, 60) at ratio 2. A scaled or smoothed layer would blur or move this edge.
        EXPECT_EQ(composed.pixelColor(pixels.width() / 2 - 1, pixels.height() / 2 - 1), QColor(Qt::red));
        EXPECT_EQ(composed.pixelColor(pixels.width() / 2, pixels.height() / 2), QColor(Qt::blue));
        EXPECT_EQ(composed.pixelColor(pixels.width() - 1, pixels.height() - 1), QColor(Qt::blue));
    }
}

// A picture of a 1280 x 800 screen in which every pixel says where it lies:
// red and green hold x and y modulo 256, blue their high bits.
QImage pixelsPicture(qreal ratio)
{
    QImage picture(QSize(int(1280 * ratio), int(800 * ratio)), QImage::Format_RGB32);
    picture.setDevicePixelRatio(ratio);
    // Blue holds x >> 8 in its upper four bits and y >> 8 in its lower four, enough for
    // coordinates up to 4095; the largest here is 2559. Pixel (1400, 700) gets red 120, green 188
    // and blue 0x52.
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x & 0xff, y & 0xff, (x >> 8) << 4 | y >> 8));
    }
    return picture;
}

// The inverse of pixelsPicture: red 120, green 188 and blue 0x52 give x = 120 + 5 * 256 = 1400 and
// y = 188 + 2 * 256 = 700.
QPoint pixelOf(QRgb pixel)
{
    return {qRed(pixel) | (qBlue(pixel) >> 4) << 8, qGreen(pixel) | (qBlue(pixel) & 0xf) << 8};
}

// The rectangle is in points of the 1280 x 800 screen. The name becomes part of the test's name,
// so it may hold only letters, digits and underscores.
struct CropCase {
    const char* name;
    qreal ratio;
    QRectF rect;
};

class FrozenPictureCrop : public ::testing::TestWithParam<CropCase> {};

// The selection's pixels are exactly the frozen picture's under it: as many
// as the selection has points times the ratio, whatever its origin.
TEST_P(FrozenPictureCrop, CutsExactlyTheSelectedPixels)
{
    const CropCase& crop = GetParam();
    const FrozenPicture frozen(pixelsPicture(crop.ratio), QRectF(0, 0, 1280, 800));

    const std::optional<QImage> picture = frozen.crop(crop.rect);

    ASSERT_TRUE(picture);
    // The size is rounded by itself and not from the edges. At ratio 1 an origin of 100.5 rounds
    // to 101 and the width stays 600; rounding the edges outwards, 100 to 701, would give 601.
    const QSize expected(int(std::lround(crop.rect.width() * crop.ratio)),
                         int(std::lround(crop.rect.height() * crop.ratio)));
    ASSERT_EQ(picture->size(), expected);
    EXPECT_EQ(picture->devicePixelRatio(), crop.ratio);
    const QPoint topLeft(int(std::lround(crop.rect.x() * crop.ratio)), int(std::lround(crop.rect.y() * crop.ratio)));
    EXPECT_EQ(pixelOf(picture->pixel(0, 0)), topLeft);
    // With the size and the first pixel right, the last pixel shows that nothing in between was
    // scaled.
    EXPECT_EQ(pixelOf(picture->pixel(picture->width() - 1, picture->height() - 1)),
              topLeft + QPoint(expected.width() - 1, expected.height() - 1));
}

INSTANTIATE_TEST_SUITE_P(
    FrozenPicture, FrozenPictureCrop,
    ::testing::Values(CropCase{"ratio1", 1, QRectF(100, 50, 600, 300)},
                      CropCase{"ratio2", 2, QRectF(100, 50, 600, 300)},
                      CropCase{"halfPointOrigin", 1, QRectF(100.5, 50.5, 600, 300)},
                      CropCase{"halfPointOriginRatio2", 2, QRectF(100.5, 50.5, 600, 300)},
                      CropCase{"wholeScreen", 2, QRectF(0, 0, 1280, 800)}),
    [](const ::testing::TestParamInfo<CropCase>& testCase) { return std::string(testCase.param.name); });

TEST(FrozenPicture, GivesNothingForARectangleOffThePictureOrEmpty)
{
    // A picture of part of the screen, shown over its own rectangle.
    const FrozenPicture frozen(pixelsPicture(1).copy(0, 0, 400, 200), QRectF(200, 100, 400, 200));
    EXPECT_EQ(frozen.frame(), QRectF(200, 100, 400, 200));
    EXPECT_TRUE(frozen.crop(QRectF(250, 150, 100, 50)));
    // This one runs from x 150 to 250 while the picture begins at 200: a rectangle partly off the
    // picture gives nothing, not the part that overlaps.
    EXPECT_FALSE(frozen.crop(QRectF(150, 150, 100, 50)));
    EXPECT_FALSE(frozen.crop(QRectF(250, 150, 0, 50)));
}

TEST(FrozenPicture, LiesWhereTheOverlayShowsIt)
{
    // A square picture over a wide area is shown centred at its height.
    QImage square(QSize(200, 200), QImage::Format_RGB32);
    square.fill(Qt::green);
    // The height of 100 limits the square, which leaves (400 - 100) / 2 = 150 points free on
    // either side.
    EXPECT_EQ(FrozenPicture(square, QRectF(0, 0, 400, 100)).frame(), QRectF(150, 0, 100, 100));
}

// The clipboard belongs to the main thread; a copy from a queue still lands there, once.
TEST(ClipboardCopy, AnImageCopiedFromAnotherThreadReachesTheClipboardOnTheMainThread)
{
    ServiceContainer::shared().removeAll();
    auto analytics = std::make_shared<testing::RecordingAnalytics>();
    ServiceContainer::shared().registerInstance<AnalyticsService>(QStringLiteral("analyticsService"), analytics);
    // Text replaces whatever image an earlier test left, so the wait below can only be met by this
    // copy.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    PasteboardHelper pasteboard;
    const QImage image = filled(QSize(40, 30), 1, Qt::magenta, QImage::Format_RGB32);

    // The main thread handles no events until the join returns, so a copy that waited for it would
    // hang here. The join also keeps the image and the helper alive while the thread uses them.
    std::thread([&] { pasteboard.copy(image); }).join();

    ASSERT_TRUE(testing::processEventsUntil([] { return QGuiApplication::clipboard()->mimeData()->hasImage(); }));
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasUrls());
    EXPECT_EQ(QGuiApplication::clipboard()->image().pixelColor(20, 15), QColor(Qt::magenta));
    ASSERT_EQ(analytics->events.size(), 1U);
    EXPECT_EQ(analytics->events.front().event, ActionType::copyScreenshot);
    ServiceContainer::shared().removeAll();
}

} // namespace
} // namespace orvel
