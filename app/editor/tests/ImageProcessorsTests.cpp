/*
 * Checks the editor's rotating, resizing and cropping of pictures by looking at sizes and single
 * pixels of the result. The sources are drawn so that a pixel's colour tells where it came from,
 * which exposes a wrong direction or offset that a size check would miss. Input that cannot be
 * processed has to come back as an empty result or a specific error.
 */
#include "EditorScenesTestSupport.h"

#include "app/editor/crop/CropSceneProcessor.h"
#include "app/editor/model/RotateProcessor.h"
#include "app/editor/resize/ResizeProcessor.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

using namespace orvel;

namespace {

// 400 x 300, white, with a red 10 x 10 square in its top-left corner.
QImage markedImage()
{
    QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    // The temporary painter is destroyed at the end of this statement, so it has let go of the
    // image before the image is returned.
    QPainter(&image).fillRect(0, 0, 10, 10, Qt::red);
    return image;
}

struct RotationCase {
    double degrees;
    QSize size;
    // Where the red corner is after the turn, as seen on screen.
    QPoint red;
};

TEST(RotateProcessorTest, TurnsCounterClockwiseForPositiveAnglesOntoACanvasThatFits)
{
    // The probe is the pixel (5, 5) inside the red square. A quarter turn counter-clockwise sends
    // (x, y) to (y, 399 - x), so it lands on (5, 394); a half turn sends it to (399 - 5, 299 - 5),
    // which is (394, 294).
    const RotationCase cases[] = {
        {90, {300, 400}, {5, 394}},    // top left goes to bottom left
        {-90, {300, 400}, {294, 5}},   // top left goes to top right
        {180, {400, 300}, {394, 294}}, // top left goes to bottom right
        {270, {300, 400}, {294, 5}},
        {0, {400, 300}, {5, 5}},
    };
    for (const RotationCase& row : cases) {
        const auto rotated = RotateProcessor().rotate(markedImage(), row.degrees);
        ASSERT_TRUE(rotated) << row.degrees;
        EXPECT_EQ(rotated->size(), row.size) << row.degrees;
        EXPECT_EQ(rotated->pixelColor(row.red), QColor(Qt::red)) << row.degrees;
        EXPECT_EQ(rotated->pixelColor(rotated->width() / 2, rotated->height() / 2), QColor(Qt::white)) << row.degrees;
    }
}

TEST(RotateProcessorTest, AnOddAngleGrowsTheCanvasToTheTurnedBoundsWithTransparentCorners)
{
    const auto rotated = RotateProcessor().rotate(markedImage(), 45);
    ASSERT_TRUE(rotated);
    // The bounds of a turned rectangle are w cos + h sin wide; at 45 degrees the height is the
    // same. Here that is 282.84 + 212.13 = 494.97, cut down to 494.
    const int side = int(std::floor(400 * std::cos(M_PI / 4) + 300 * std::sin(M_PI / 4)));
    EXPECT_EQ(rotated->size(), QSize(side, side));
    EXPECT_EQ(qAlpha(rotated->pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(rotated->pixel(side - 1, side - 1)), 0);
    EXPECT_EQ(rotated->pixelColor(side / 2, side / 2), QColor(Qt::white));
}

TEST(RotateProcessorTest, ANullPictureHasNoTurn)
{
    EXPECT_FALSE(RotateProcessor().rotate(QImage(), 90));
}

TEST(ResizeProcessorTest, StretchesThePictureToTheNewPixelSize)
{
    // Left half red, right half blue.
    QImage image(40, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::blue);
    QPainter(&image).fillRect(0, 0, 20, 20, Qt::red);
    // With a ratio of 2 the image counts as 20 x 10 in device-independent units. The requested
    // size is in pixels, so the ratio must not scale the result.
    image.setDevicePixelRatio(2);

    const auto result = ResizeProcessor().resize(image, 100, 10);
    ASSERT_TRUE(result.isSuccess());
    const QImage& resized = result.value();
    EXPECT_EQ(resized.size(), QSize(100, 10));
    // The colours meet near x = 50 after the stretch; the probes stay far from there, where
    // smoothing could blend red and blue.
    EXPECT_EQ(resized.pixelColor(10, 5), QColor(Qt::red));
    EXPECT_EQ(resized.pixelColor(90, 5), QColor(Qt::blue));
}

TEST(ResizeProcessorTest, RefusesANullPictureAndAnEmptySide)
{
    const QImage image = tests::positionImage(4, 4);
    // The null picture comes with a valid size and the bad sizes with a valid picture, so each row
    // has one reason to fail. Zero and negative sides share an error.
    struct Case {
        QImage image;
        int width;
        int height;
        ResizeProcessorError error;
    } const cases[] = {
        {QImage(), 10, 10, ResizeProcessorError::cantGetCGImageFromNSImage},
        {image, 0, 10, ResizeProcessorError::cantInstantiateContextForResizing},
        {image, 10, 0, ResizeProcessorError::cantInstantiateContextForResizing},
        {image, -3, 10, ResizeProcessorError::cantInstantiateContextForResizing},
    };
    for (const Case& row : cases) {
        const auto result = ResizeProcessor().resize(row.image, row.width, row.height);
        ASSERT_TRUE(result.isFailure()) << row.width << " x " << row.height;
        EXPECT_EQ(result.error(), row.error) << row.width << " x " << row.height;
    }
}

TEST(CropSceneProcessorTest, CutsTheRectangleOrRefusesOneThatIsEmptyOrLeavesThePicture)
{
    const QImage image = tests::positionImage(50, 40);
    const auto cut = CropSceneProcessor().crop(image, QRect(10, 20, 5, 4));
    ASSERT_TRUE(cut.isSuccess());
    EXPECT_EQ(cut.value().size(), QSize(5, 4));
    // The source pixel holds its own x in red and its y in green, so the cut's first pixel must
    // read (10, 20) and its last (14, 23).
    EXPECT_EQ(cut.value().pixel(0, 0), qRgb(10, 20, 255));
    EXPECT_EQ(cut.value().pixel(4, 3), qRgb(14, 23, 255));

    // A rectangle that is partly outside is refused, not clipped: x from 45 with a width of 10
    // would reach 55 in a picture 50 wide.
    struct Case {
        QImage image;
        QRect rect;
        CropSceneProcessorError error;
    } const refused[] = {
        {QImage(), {0, 0, 5, 5}, CropSceneProcessorError::cantGetCGImageFromNSImage},
        {image, {10, 10, 0, 5}, CropSceneProcessorError::cantCropCGImage},
        {image, {45, 0, 10, 10}, CropSceneProcessorError::cantCropCGImage},
        {image, {60, 50, 10, 10}, CropSceneProcessorError::cantCropCGImage},
    };
    for (const Case& row : refused) {
        const auto result = CropSceneProcessor().crop(row.image, row.rect);
        ASSERT_TRUE(result.isFailure()) << row.rect.x() << ", " << row.rect.y();
        EXPECT_EQ(result.error(), row.error) << row.rect.x() << ", " << row.rect.y();
    }
}

} // namespace
