#include "app/editor/output/ImageCanvasRenderer.h"
#include "app/editor/tests/EditorTestSupport.h"

#include <QBuffer>
#include <QImageReader>

#include <gtest/gtest.h>

namespace orvel {
namespace {

using testing::FakeEditorCanvas;
using testing::filledImage;

const QColor background(20, 90, 200);

QImage decoded(const QByteArray& png)
{
    return QImage::fromData(png, "png");
}

bool isBackground(const QImage& image, const QPoint& pixel)
{
    return image.pixelColor(pixel) == background;
}

// A 200 x 100 pixel image with one rectangle outline drawn on the canvas
// from (10, 10) to (40, 30) points.
struct ScaleCase {
    const char* name;
    QSize canvasSize;
    // Where the rectangle's left edge lands in the output, and a pixel outside it.
    QPoint onOutline;
    QPoint outside;
};

class ImageCanvasRendererScaling : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ImageCanvasRendererScaling, TheCanvasIsScaledToTheImagePixelsNotTheImageToTheCanvas)
{
    const ScaleCase& c = GetParam();
    FakeEditorCanvas canvas(c.canvasSize);
    canvas.addRectangle({10, 10}, {40, 30});

    const auto rendered = ImageCanvasRenderer::render(*canvas.canvasLayer(), filledImage({200, 100}, background),
                                                      std::nullopt, {});

    ASSERT_TRUE(rendered);
    const QImage output = decoded(rendered.value());
    EXPECT_EQ(output.size(), QSize(200, 100));
    EXPECT_FALSE(isBackground(output, c.onOutline)) << c.name;
    EXPECT_TRUE(isBackground(output, c.outside)) << c.name;
    EXPECT_TRUE(isBackground(output, {199, 99})) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Canvases, ImageCanvasRendererScaling,
    ::testing::Values(
        // At the pixel size: the outline's left edge is at x 10, rows 10 to 30.
        ScaleCase{"pixel size", {200, 100}, {10, 20}, {30, 20}},
        // At half the pixel size: everything doubles, the edge at x 20, rows 20 to 60.
        ScaleCase{"half size", {100, 50}, {20, 40}, {10, 40}}),
    [](const auto& info) { return std::string(info.param.canvasSize.width() == 200 ? "PixelSize" : "HalfSize"); });

TEST(ImageCanvasRenderer, EmailBoxesAreBlackAtTheirPlacesFromTheTopLeft)
{
    FakeEditorCanvas canvas({100, 50});
    const QList<RecognizedEmail> emails{{QStringLiteral("a@b.io"), QRectF(0.1, 0.2, 0.3, 0.1)},
                                        {QStringLiteral("c@d.io"), QRectF(0.5, 0.7, 0.25, 0.2)}};

    const auto rendered = ImageCanvasRenderer::render(*canvas.canvasLayer(), filledImage({200, 100}, background),
                                                      std::nullopt, emails);

    ASSERT_TRUE(rendered);
    const QImage output = decoded(rendered.value());
    // The first box covers x 20..79, y 20..29; the second x 100..149, y 70..89.
    for (const QPoint& inside : {QPoint(20, 20), QPoint(79, 29), QPoint(100, 70), QPoint(149, 89)})
        EXPECT_EQ(output.pixelColor(inside), QColor(Qt::black)) << inside.x() << "," << inside.y();
    for (const QPoint& outside : {QPoint(19, 20), QPoint(80, 25), QPoint(20, 30), QPoint(150, 80), QPoint(120, 90)})
        EXPECT_TRUE(isBackground(output, outside)) << outside.x() << "," << outside.y();
}

TEST(ImageCanvasRenderer, ThePngCarriesTheDpiOnlyWhenThereIsOne)
{
    FakeEditorCanvas canvas({20, 10});
    const QImage image = filledImage({20, 10}, background);

    const struct {
        std::optional<ImageDPI> dpi;
        std::optional<QPair<int, int>> expected;
    } cases[] = {{ImageDPI{144, 144}, QPair(5669, 5669)},
                 {ImageDPI{72, 72}, QPair(2835, 2835)},
                 {ImageDPI{300, 150}, QPair(11811, 5906)},
                 {std::nullopt, std::nullopt}};
    for (const auto& [dpi, expected] : cases) {
        const auto rendered = ImageCanvasRenderer::render(*canvas.canvasLayer(), image, dpi, {});
        ASSERT_TRUE(rendered);
        QBuffer buffer;
        buffer.setData(rendered.value());
        QImageReader reader(&buffer, "png");
        const QImage read = reader.read();
        if (expected) {
            EXPECT_EQ(read.dotsPerMeterX(), expected->first);
            EXPECT_EQ(read.dotsPerMeterY(), expected->second) << "each axis keeps its own";
            EXPECT_EQ(qRound(read.dotsPerMeterX() * 0.0254), qRound(dpi->width));
        } else {
            // Without a resolution in the file, the reader falls back on the
            // screen's, never on one the renderer wrote.
            EXPECT_FALSE(rendered.value().contains("pHYs"));
        }
    }
}

TEST(ImageCanvasRenderer, AnImageWithoutPixelsIsAnError)
{
    FakeEditorCanvas canvas({20, 10});

    const auto rendered = ImageCanvasRenderer::render(*canvas.canvasLayer(), QImage(), ImageDPI{72, 72}, {});

    ASSERT_FALSE(rendered);
    EXPECT_EQ(rendered.error(), ImageCanvasRendererError::cantGetOriginalImageRepresentation);
}

} // namespace
} // namespace orvel
