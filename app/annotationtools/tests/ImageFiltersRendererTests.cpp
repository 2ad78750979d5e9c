/*
 * Tests the decoration of an image with padding, rounded corners, a background and shadows on a
 * larger canvas. Geometry tests hand sizes to FilterCanvasGeometry and compare whole pixels.
 * Rendering tests pass an image and an Input through ImageFiltersRenderer and probe chosen pixels
 * of the result. The canvas table serves both, so each row is checked first as arithmetic and then
 * as painted pixels. Selector entries, failing inputs and error texts have tests of their own.
 */
#include "app/annotationtools/filters/FilterCanvasGeometry.h"
#include "app/annotationtools/filters/ImageFiltersRenderer.h"

#include "Annotations/render/layers/ImageBlur.h"

#include <QColorSpace>
#include <QPainter>

#include <gtest/gtest.h>

#include <unordered_set>

using namespace orvel;

namespace {

using Input = FiltersRendererInput;
using Padding = FiltersRendererInput::Padding;

QImage filled(QSize size, QColor color)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// Reports a failed render but goes on with a null image, so value() is not read from a failure.
// The null image then fails any size check the caller makes.
QImage rendered(const QImage& image, const Input& input)
{
    auto result = ImageFiltersRenderer().render(image, input);
    EXPECT_TRUE(result.isSuccess());
    return result.isSuccess() ? std::move(result).value() : QImage();
}

// Identity rests on the identifier alone. The first two entries differ in input and text but share
// A1, so they must be equal and hash alike, and the set keeps three of the four entries put into
// it.
TEST(SelectorFilterValueTest, EntriesAreTheSameExactlyWhenTheirIdentifiersAre)
{
    Input rounded;
    rounded.imageCornerRadius = Input::CornerRadius::relative(0.5);
    const auto first = SelectorFilterValue::localFilter({QStringLiteral("A1"), rounded, QStringLiteral("One")});
    const auto sameId = SelectorFilterValue::localFilter({QStringLiteral("A1"), Input(), QStringLiteral("Two")});
    const auto otherId = SelectorFilterValue::localFilter({QStringLiteral("B2"), rounded, QStringLiteral("One")});
    // The identifier of the original image is not reserved: a local filter that carries it
    // compares equal to the original entry, whatever its input holds.
    const auto namedLikeOriginal =
        SelectorFilterValue::localFilter({QStringLiteral("originalImage"), rounded, QStringLiteral("One")});

    EXPECT_EQ(SelectorFilterValue::originalImage().id(), QStringLiteral("originalImage"));
    EXPECT_FALSE(SelectorFilterValue::originalImage().filter());
    EXPECT_EQ(first, sameId);
    EXPECT_EQ(qHash(first), qHash(sameId));
    EXPECT_NE(first, otherId);
    EXPECT_EQ(namedLikeOriginal, SelectorFilterValue::originalImage());
    const std::unordered_set<SelectorFilterValue> set{first, sameId, otherId, SelectorFilterValue::originalImage()};
    EXPECT_EQ(set.size(), 3u);
}

// Paddings apply in order, each to the canvas the one before it left: 1000 x 600 with 0.1 gains 60
// a side and becomes 1120 x 720. A ratio then multiplies both of its numbers by the longer side
// over the smaller number, rounded up: 1120 / 9 is 124.4, so 125, and 16:9 gives 2000 x 1125. A
// ratio with a 0 in it gives a square of the longer side.
struct CanvasCase {
    const char* name;
    QSize image;
    // A share of 1 adds the whole shorter side at each edge, while 1.5 adds nothing. Edges lose
    // their fractions one by one: 3.9 and 2.2 widen the canvas by 3 + 2 = 5.
    std::vector<Padding> paddings;
    QSize canvas;
    // Uneven edges still leave the image centred. Half the room, rounded down, comes off both
    // sides: a canvas 105 wide leaves 5 around 100, so the rectangle starts at 2 and is 105 - 2 *
    // 2 = 101 wide.
    QRect imageRect;
};

// The rectangle of the image may be one pixel larger than the image where the
// room around it is odd.
const CanvasCase canvasCases[] = {
    {"all sides", {100, 50}, {Padding::singleAllSides(20)}, {140, 90}, {20, 20, 100, 50}},
    {"percent of the shorter side", {1000, 600}, {Padding::singleAllSidesPercents(0.1)}, {1120, 720}, {60, 60, 1000, 600}},
    {"no percent", {100, 50}, {Padding::singleAllSidesPercents(0)}, {100, 50}, {0, 0, 100, 50}},
    {"too many percent", {100, 50}, {Padding::singleAllSidesPercents(1.5)}, {100, 50}, {0, 0, 100, 50}},
    {"the whole shorter side", {100, 50}, {Padding::singleAllSidesPercents(1)}, {200, 150}, {50, 50, 100, 50}},
    {"edges truncated", {100, 50}, {Padding::edges(QMarginsF(3.9, 1.5, 2.2, 4.99))}, {105, 55}, {2, 2, 101, 51}},
    {"odd room", {100, 50}, {Padding::edges(QMarginsF(1, 0, 0, 0))}, {101, 50}, {0, 0, 101, 50}},
    {"16:9 landscape", {1000, 800}, {Padding::aspectRatio({16, 9})}, {1792, 1008}, {396, 104, 1000, 800}},
    {"9:16 portrait ratio", {1000, 800}, {Padding::aspectRatio({9, 16})}, {1008, 1792}, {4, 496, 1000, 800}},
    {"16:9 holds a portrait image", {400, 1000}, {Padding::aspectRatio({16, 9})}, {1792, 1008}, {696, 4, 400, 1000}},
    {"1:1 holds a portrait image", {300, 500}, {Padding::aspectRatio({1, 1})}, {500, 500}, {100, 0, 300, 500}},
    {"ratio with a side of 0", {300, 200}, {Padding::aspectRatio({0, 9})}, {300, 300}, {0, 50, 300, 200}},
    {"percent, then the ratio of the wider canvas",
     {1000, 600},
     {Padding::singleAllSidesPercents(0.1), Padding::aspectRatio({16, 9})},
     {2000, 1125},
     {500, 262, 1000, 601}},
};

TEST(ImageFiltersRendererTest, PaddingsSizeTheCanvasAndCentreTheImageOnIt)
{
    const QColor imageColor(200, 30, 40);
    for (const CanvasCase& row : canvasCases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FilterCanvasGeometry::canvasSize(row.image, row.paddings), row.canvas);
        // Takes the expected canvas rather than the computed one, so a wrong canvas size does not
        // also show up as a wrong rectangle.
        EXPECT_EQ(FilterCanvasGeometry::imageRect(row.canvas, row.image), row.imageRect);

        Input input;
        input.paddings = row.paddings;
        const QImage result = rendered(filled(row.image, imageColor), input);
        // Stops the test here, since the probes below would fall outside an image of another size.
        ASSERT_EQ(result.size(), row.canvas);
        // The image covers its rectangle, and the canvas around it stays clear.
        const QRect& rect = row.imageRect;
        for (const QPoint corner : {rect.topLeft(), rect.topRight(), rect.bottomLeft(), rect.bottomRight()})
            EXPECT_EQ(result.pixelColor(corner), imageColor) << corner.x() << "," << corner.y();
        // A rectangle that starts at 0 has no canvas pixel before it to probe.
        if (rect.left() > 0) {
            EXPECT_EQ(qAlpha(result.pixel(rect.left() - 1, rect.center().y())), 0);
        }
        if (rect.top() > 0) {
            EXPECT_EQ(qAlpha(result.pixel(rect.center().x(), rect.top() - 1)), 0);
        }
    }
}

TEST(ImageFiltersRendererTest, WithoutDecorationTheImageComesBackPixelForPixel)
{
    // The odd size and the per-pixel formula make a shift or a swap of channels show. The largest
    // values are 216, 242 and 255 for the colours and 220 for alpha, so none leaves the range of a
    // channel, and every third diagonal is fully clear.
    QImage image(37, 23, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, QColor(x * 6, y * 11, (x * y) % 256, (x + y) % 3 == 0 ? 0 : 40 + x * 5));
    }
    const QImage result = rendered(image, Input());
    // Premultiplying rounds the colours of half-clear pixels, so the source has to go through the
    // same conversion before an exact comparison.
    const QImage expected = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(result.size(), expected.size());
    for (int y = 0; y < result.height(); ++y) {
        for (int x = 0; x < result.width(); ++x)
            ASSERT_EQ(result.pixel(x, y), expected.pixel(x, y)) << x << "," << y;
    }
    EXPECT_EQ(result.colorSpace(), QColorSpace(QColorSpace::SRgb));

    // An image without a colour space comes out as sRGB, but one that has its own must keep it.
    QImage wideGamut = filled({10, 10}, Qt::green);
    wideGamut.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    EXPECT_EQ(rendered(wideGamut, Input()).colorSpace(), QColorSpace(QColorSpace::DisplayP3));
}

struct RadiusCase {
    std::optional<Input::CornerRadius> radius;
    int pixels;
};

// A relative radius is a share of half the shorter side, here 400 / 2 = 200, with the fraction
// cut: 0.333 gives 66.6, so 66. Results stay within 0 and 200, and no radius at all means 0.
TEST(ImageFiltersRendererTest, CornerRadiusIsWholePixelsOfTheImageRectangle)
{
    const QRect imageRect(10, 10, 600, 400);
    const RadiusCase cases[] = {
        {std::nullopt, 0},
        {Input::CornerRadius::pixels(12.9), 12},
        {Input::CornerRadius::relative(0.5), 100},
        {Input::CornerRadius::relative(1), 200},
        {Input::CornerRadius::relative(0.333), 66},
        // Beyond half the shorter side a corner cannot get rounder.
        {Input::CornerRadius::pixels(1000), 200},
        {Input::CornerRadius::pixels(-5), 0},
    };
    for (const RadiusCase& row : cases)
        EXPECT_EQ(FilterCanvasGeometry::cornerRadius(row.radius, imageRect), row.pixels)
            << (row.radius ? row.radius->value : -1);
}

TEST(ImageFiltersRendererTest, RoundedCornersShowTheBackgroundAndKeepTheMiddle)
{
    const QColor imageColor(10, 120, 230);
    const QColor background(250, 250, 0);
    Input input;
    input.imageCornerRadius = Input::CornerRadius::relative(0.5);
    const QImage clear = rendered(filled({600, 400}, imageColor), input);
    EXPECT_EQ(qAlpha(clear.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(clear.pixel(599, 399)), 0);
    // A radius of 100: the corner's circle passes through (29, 29).
    EXPECT_EQ(qAlpha(clear.pixel(25, 25)), 0);
    // The corner's circle is centred on (100, 100). The pixel at (25, 25) is about 106 away from
    // it and so cut off, while (35, 35) is about 92 away and kept.
    EXPECT_EQ(clear.pixelColor(35, 35), imageColor);
    EXPECT_EQ(clear.pixelColor(300, 0), imageColor);

    input.background = Input::Background::solidColor(background);
    const QImage onBackground = rendered(filled({600, 400}, imageColor), input);
    EXPECT_EQ(onBackground.pixelColor(0, 0), background);
    EXPECT_EQ(onBackground.pixelColor(599, 0), background);
    EXPECT_EQ(onBackground.pixelColor(300, 200), imageColor);
}

TEST(ImageFiltersRendererTest, BackgroundsFillTheWholeCanvas)
{
    Input input;
    input.paddings = {Padding::singleAllSides(50)};
    input.background = Input::Background::gradient(QColor(255, 0, 0), QColor(0, 0, 255));
    const QImage gradient = rendered(filled({100, 100}, Qt::white), input);
    ASSERT_EQ(gradient.size(), QSize(200, 200));
    // Red at the bottom left, blue at the top right, as one reads y upwards.
    EXPECT_GT(qRed(gradient.pixel(0, 199)), 240);
    EXPECT_LT(qBlue(gradient.pixel(0, 199)), 15);
    EXPECT_GT(qBlue(gradient.pixel(199, 0)), 240);
    EXPECT_LT(qRed(gradient.pixel(199, 0)), 15);
    EXPECT_EQ(gradient.pixelColor(100, 100), QColor(Qt::white));

    // Two pixels stretched over a square canvas show that the picture's own proportions are
    // dropped. Fitted at 2:1 it would cover only rows 50 to 149 and leave both probes, at rows 190
    // and 10, clear.
    QImage picture(2, 1, QImage::Format_RGB32);
    picture.setPixelColor(0, 0, Qt::green);
    picture.setPixelColor(1, 0, Qt::magenta);
    input.background = Input::Background::image(picture);
    const QImage stretched = rendered(filled({100, 100}, Qt::white), input);
    EXPECT_EQ(stretched.pixelColor(10, 190), QColor(Qt::green));
    EXPECT_EQ(stretched.pixelColor(190, 10), QColor(Qt::magenta));
}

TEST(ImageFiltersRendererTest, RelativeShadowsAreWholePixelsOfTheShorterSide)
{
    const QRect imageRect(0, 0, 600, 400);
    EXPECT_EQ(FilterCanvasGeometry::shadowPixels(Input::Shadow::relative(0, 0, 0.1), imageRect),
              (FilterCanvasGeometry::ShadowPixels{{0, 0}, 40, QColor(0, 0, 0, 85)}));
    // Shares are multiplied by the shorter side and rounded up, also below zero: 0.011 * 400 = 4.4
    // gives 5, -4.4 gives -4, and a blur of 8.04 gives 9.
    EXPECT_EQ(FilterCanvasGeometry::shadowPixels(Input::Shadow::relative(0.011, -0.011, 0.0201, Qt::red), imageRect),
              (FilterCanvasGeometry::ShadowPixels{{5, -4}, 9, QColor(Qt::red)}));
    EXPECT_EQ(FilterCanvasGeometry::shadowPixels(Input::Shadow::pixels(3, -7, 12), imageRect),
              (FilterCanvasGeometry::ShadowPixels{{3, -7}, 12, QColor(0, 0, 0, 85)}));
}

TEST(ImageFiltersRendererTest, AShadowOffsetUpwardsShowsAboveTheImage)
{
    const QColor shadowColor(255, 0, 0, 255);
    Input input;
    // The image covers rows 20 to 59. A positive y offset moves the shadow up, to rows 10 to 49,
    // so row 15 shows it and row 65 does not. Without blur the shadow keeps its full colour and a
    // hard edge.
    input.paddings = {Padding::singleAllSides(20)};
    input.shadows = {Input::Shadow::pixels(0, 10, 0, shadowColor)};
    const QImage result = rendered(filled({40, 40}, Qt::white), input);
    ASSERT_EQ(result.size(), QSize(80, 80));
    EXPECT_EQ(result.pixelColor(40, 15), shadowColor);
    EXPECT_EQ(qAlpha(result.pixel(40, 65)), 0);
    EXPECT_EQ(result.pixelColor(40, 40), QColor(Qt::white));
}

TEST(ImageFiltersRendererTest, AShadowSoftensIntoThePaddingAndShowsThroughClearPixels)
{
    // A picture whose right half is clear: the dark shape under it shows there.
    QImage image = filled({100, 100}, Qt::transparent);
    // The painter is a temporary that ends with this statement, so painting is finished before the
    // image is read.
    QPainter(&image).fillRect(0, 0, 50, 100, Qt::white);
    Input input;
    input.paddings = {Padding::singleAllSides(60)};
    input.shadows = {Input::Shadow::pixels(0, 0, 20)};
    const QImage result = rendered(image, input);
    ASSERT_EQ(result.size(), QSize(220, 220));
    EXPECT_EQ(result.pixelColor(80, 110), QColor(Qt::white));
    // This is opaque black, not the default shadow's alpha of 85: the shape that casts the shadow
    // is itself drawn beneath the image.
    EXPECT_EQ(result.pixelColor(140, 110), QColor(Qt::black));
    // Just outside the image the default shadow is dark but lighter than its
    // colour; a blur's reach away the canvas is clear.
    const QRgb nearby = result.pixel(58, 110);
    EXPECT_EQ(qRed(nearby), 0);
    EXPECT_GT(qAlpha(nearby), 10);
    EXPECT_LT(qAlpha(nearby), 85);
    EXPECT_EQ(qAlpha(result.pixel(5, 110)), 0);
    EXPECT_EQ(qAlpha(result.pixel(110, 5)), 0);
}

TEST(ImageFiltersRendererTest, ASoftShadowMatchesTheBlurOfTheShapeAtFullSize)
{
    // A soft shadow is reckoned on fewer pixels and enlarged; outside the
    // shape it matches the shape blurred at full size.
    Input input;
    input.paddings = {Padding::singleAllSides(120)};
    input.shadows = {Input::Shadow::pixels(0, 0, 64, QColor(0, 0, 0, 255))};
    const QImage result = rendered(filled({101, 61}, Qt::white), input);
    ASSERT_EQ(result.size(), QSize(341, 301));

    // Must match where the renderer puts the image: 120 pixels of padding on each side of 101 x
    // 61, which makes the canvas 341 x 301.
    const QRect shape(120, 120, 101, 61);
    QImage fullSize(result.size(), QImage::Format_ARGB32_Premultiplied);
    fullSize.fill(Qt::transparent);
    QPainter(&fullSize).fillRect(shape, Qt::black);
    const QImage expected = blurred(fullSize, 64);
    // Within 6 of 255 everywhere.
    int largestDifference = 0;
    for (int y = 0; y < result.height(); ++y) {
        for (int x = 0; x < result.width(); ++x) {
            // Inside the shape the opaque image hides the shadow, so only pixels outside it can be
            // compared.
            if (!shape.contains(x, y)) {
                const int difference = std::abs(qAlpha(result.pixel(x, y)) - qAlpha(expected.pixel(x, y)));
                largestDifference = std::max(largestDifference, difference);
            }
        }
    }
    EXPECT_LE(largestDifference, 6);
    // Two empty images would also differ by 0, so this asks for a real shadow right beside the
    // shape.
    EXPECT_GT(qAlpha(result.pixel(119, 150)), 60);
}

struct FailureCase {
    const char* name;
    QImage image;
    std::vector<Padding> paddings;
    ImageSocialEditorRendererError error;
};

TEST(ImageFiltersRendererTest, ImagesWithoutPixelsAndCanvasesOutOfRangeFail)
{
    // The widths come to 10 + 2 * 20000 = 40010, then 10 - 5 - 5 = 0, then no number at all. All
    // three are refused as canvases, while a null image is refused with an error of its own.
    const FailureCase cases[] = {
        {"no pixels", QImage(), {}, ImageSocialEditorRendererError::cantGetCGImageFromImage},
        {"too wide", filled({10, 10}, Qt::red), {Padding::singleAllSides(20000)},
         ImageSocialEditorRendererError::cantCreateContextToGenerateImage},
        {"nothing left", filled({10, 10}, Qt::red), {Padding::edges(QMarginsF(-5, 0, -5, 0))},
         ImageSocialEditorRendererError::cantCreateContextToGenerateImage},
        {"not a number", filled({10, 10}, Qt::red), {Padding::edges(QMarginsF(qQNaN(), 0, 0, 0))},
         ImageSocialEditorRendererError::cantCreateContextToGenerateImage},
    };
    for (const FailureCase& row : cases) {
        Input input;
        input.paddings = row.paddings;
        const auto result = ImageFiltersRenderer().render(row.image, input);
        ASSERT_TRUE(result.isFailure()) << row.name;
        EXPECT_EQ(result.error(), row.error) << row.name;
    }
}

TEST(ImageFiltersRendererTest, ErrorsDescribeThemselvesInWords)
{
    EXPECT_EQ(localizedDescription(ImageSocialEditorRendererError::errorRenderingImage),
              QStringLiteral("Error rendering image"));
    // A text equal to its key would mean that the lookup found no words for it, so the keys are
    // listed only to be ruled out.
    const std::pair<ImageSocialEditorRendererError, const char*> keyed[] = {
        {ImageSocialEditorRendererError::cantGetCGImageFromImage, "filters_renderer_error_cantGetCGImage"},
        {ImageSocialEditorRendererError::colorSpaceIsIncorrect, "filters_renderer_error_colorSpaceIncorrect"},
        {ImageSocialEditorRendererError::cantCreateContextToGenerateImage, "filters_renderer_error_cantCreateContext"},
    };
    for (const auto& [error, key] : keyed) {
        const QString text = localizedDescription(error);
        EXPECT_FALSE(text.isEmpty()) << key;
        EXPECT_NE(text, QString::fromUtf8(key));
    }
}

} // namespace
