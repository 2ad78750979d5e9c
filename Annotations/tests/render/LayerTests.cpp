#include "Annotations/render/layers/ControlKnob.h"
#include "Annotations/render/layers/DrawableModelsSet.h"
#include "Annotations/render/layers/HiglightsLayer.h"
#include "Annotations/render/layers/NumberTextLayer.h"
#include "Annotations/render/layers/ObfuscateLayer.h"
#include "Annotations/render/layers/ObfuscateRendererHelper.h"
#include "Annotations/render/layers/SelectionDrawablesFactory.h"
#include "Annotations/render/layers/ShapeLayer.h"
#include "Annotations/tests/model/TestPrinters.h"
#include "Platform/testing/EventLoop.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace orvel {
namespace {

QImage blankImage(const QSize& size, const QColor& color = Qt::white)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

void paintLayer(Layer& layer, QImage& image)
{
    QPainter painter(&image);
    layer.paint(painter);
}

QPainterPath linePath(const QPointF& from, const QPointF& to)
{
    QPainterPath path(from);
    path.lineTo(to);
    return path;
}

TEST(ShapeLayerTest, ALineWidthOfZeroStrokesNothingAtAll)
{
    ShapeLayer shape;
    QPainterPath box;
    box.addRect(20, 20, 40, 30);
    shape.setPath(box);
    shape.setFillColor(std::nullopt);
    shape.setStrokeColor(QColor(Qt::red));

    // A QPen of width 0 is cosmetic and draws a line one pixel wide, so a width handed straight to
    // the pen would leave an outline here.
    shape.setLineWidth(0);
    QImage image = blankImage({80, 80});
    paintLayer(shape, image);
    EXPECT_EQ(image, blankImage({80, 80}));

    shape.setLineWidth(2);
    paintLayer(shape, image);
    EXPECT_EQ(image.pixelColor(20, 35), QColor(Qt::red));
}

TEST(ShapeLayerTest, DashLengthsAreInPointsWhateverTheLineWidth)
{
    // Dashes of 10 and gaps of 5 points along y = 10, 4 points wide.
    ShapeLayer shape;
    shape.setPath(linePath({0, 10}, {100, 10}));
    shape.setFillColor(std::nullopt);
    shape.setStrokeColor(QColor(Qt::black));
    shape.setLineWidth(4);
    // QPen measures dashes in pen widths: at width 4, lengths of 10 and 5 handed to it unchanged
    // would come out as 40 and 20.
    shape.setLineDashPattern(std::vector<qreal>{10, 5});
    QImage image = blankImage({100, 20});
    paintLayer(shape, image);

    // The pattern repeats every 15 points, with dashes at 0 to 10, 15 to 25 and 30 to 40. The
    // samples fall in turn on a dash and a gap, away from the edges.
    const std::vector<std::pair<int, QColor>> samples{
        {5, Qt::black}, {12, Qt::white}, {20, Qt::black}, {27, Qt::white}, {35, Qt::black}};
    for (const auto& [x, color] : samples) {
        SCOPED_TRACE(x);
        EXPECT_EQ(image.pixelColor(x, 10), color);
    }
}

TEST(ShapeLayerTest, AStyleSetsTheDashPatternOnlyWhenItHasLengths)
{
    ShapeLayer shape;
    LayerUISettings style;
    style.lineWidth = 3;
    style.strokeColor = QColor(Qt::blue);
    style.fillColor = QColor(Qt::transparent);
    style.lineJoin = Qt::BevelJoin;

    // A pattern set by hand beforehand shows that a style without a dash clears it rather than
    // leaving it in place.
    shape.setLineDashPattern(std::vector<qreal>{1, 1});
    shape.apply(style);
    EXPECT_FALSE(shape.lineDashPattern().has_value());
    EXPECT_EQ(shape.lineWidth(), 3);
    EXPECT_EQ(shape.strokeColor(), QColor(Qt::blue));
    EXPECT_EQ(shape.lineJoin(), Qt::BevelJoin);

    style.lineDash = {2, std::vector<qreal>{6, 3}};
    shape.apply(style);
    EXPECT_EQ(shape.lineDashPattern(), (std::vector<qreal>{6, 3}));
    EXPECT_EQ(shape.lineDashPhase(), 2);

    // An empty list replaces {6, 3} and is kept as an empty list, which differs from having no
    // pattern: an optional without a value never equals a vector.
    style.lineDash = {0, std::vector<qreal>{}};
    shape.apply(style);
    EXPECT_EQ(shape.lineDashPattern(), std::vector<qreal>{});
}

TEST(ShapeLayerTest, ARepeatedDashUnderOneKeyRunsOnceAndItsPhaseCrawls)
{
    Layer root;
    int displayRequests = 0;
    root.setDisplayRequestHandler([&displayRequests](const QRectF&) { ++displayRequests; });
    // The sublayer is moved into root, so the plain pointer handed back is valid only while root
    // keeps the layer. The handler sits on root and counts requests that come up from below.
    auto* shape = static_cast<ShapeLayer*>(root.addSublayer(std::make_unique<ShapeLayer>()));
    const PenSelectionDash dash = PenSelectionDash::make(Pen{"P", {}, 0, {}, 5});

    shape->animateDash(dash);
    shape->animateDash(dash);
    EXPECT_EQ(shape->animationKeys(), QStringList{"P"});
    EXPECT_EQ(shape->lineDashPattern(), (std::vector<qreal>{10, 5, 5, 5}));
    // The phase moves only while events are processed, so the loop runs until it has left 0 and a
    // redraw was requested. It must stay within one pattern, at most 25.
    EXPECT_TRUE(testing::processEventsUntil([&] { return shape->lineDashPhase() > 0 && displayRequests > 0; }));
    EXPECT_LE(shape->lineDashPhase(), 25);

    shape->removeAnimation("P");
    EXPECT_TRUE(shape->animationKeys().isEmpty());
}

TEST(ControlKnobTest, IsDrawnAsACircleOfItsFrameAfterEachLayout)
{
    ControlKnob knob;
    EXPECT_TRUE(knob.masksToBounds());
    knob.setFrame(QRectF(0, 0, 10, 10));
    knob.layoutIfNeeded();
    EXPECT_EQ(knob.cornerRadius(), 5);

    knob.setFrame(QRectF(0, 0, 12, 12));
    // A new frame alone leaves the radius at 5; the next layout sets it to half the side, 12 / 2 =
    // 6.
    EXPECT_EQ(knob.cornerRadius(), 5);
    knob.layoutIfNeeded();
    EXPECT_EQ(knob.cornerRadius(), 6);
}

TEST(NumberTextLayerTest, MovesItsTextDownToCentreItInTheFrame)
{
    // Both results fit half the difference of the arguments less a tenth of the second: (60 - 36)
    // / 2 - 3.6 = 8.4, and 0 - 2 = -2 when there is no height to spare.
    EXPECT_DOUBLE_EQ(NumberTextLayer::verticalOffset(60, 36), 8.4);
    EXPECT_DOUBLE_EQ(NumberTextLayer::verticalOffset(20, 20), -2);
}

TEST(DrawableModelsSetTest, HoldsOneDrawablePerIdAndFindsItByIdAlone)
{
    CanvasShapeLayer first;
    first.setId("a");
    CanvasShapeLayer second;
    second.setId("a");
    ControlKnob knob;
    knob.setId("b");

    // second carries the id of first, so the earlier one stays and the size is 2. The set gets
    // addresses of locals, so it must not delete what it holds.
    DrawableModelsSet set({&first, &second, &knob});
    EXPECT_EQ(set.size(), 2);
    EXPECT_EQ(set.find("a"), &first);
    EXPECT_EQ(set.find("b"), &knob);
    EXPECT_FALSE(set.insert(&second));

    EXPECT_EQ(set.remove("a"), &first);
    EXPECT_EQ(set.remove("a"), nullptr);
    EXPECT_EQ(set.find("a"), nullptr);
    EXPECT_TRUE(set.insert(&second));
    EXPECT_EQ(set.find("a"), &second);
}

TEST(SelectionDrawablesFactoryTest, MakesDecorationsWithTheirIdsStackingAndActions)
{
    QObject canvas;
    const auto knob = SelectionDrawablesFactory::knobLayer("T_0");
    const auto border = SelectionDrawablesFactory::borderLayer("T_10");
    const auto legibility = SelectionDrawablesFactory::legibilityButton("T_20", &canvas);
    const auto emoji = SelectionDrawablesFactory::emojiButton("T_30", &canvas);

    EXPECT_EQ(knob->id(), "T_0");
    EXPECT_EQ(border->id(), "T_10");
    EXPECT_GT(knob->zPosition(), border->zPosition());
    EXPECT_EQ(border->zPosition(), 1);
    EXPECT_EQ(legibility->id(), "T_20");
    EXPECT_EQ(legibility->frame(), QRectF());
    EXPECT_EQ(legibility->target(), &canvas);
    EXPECT_EQ(legibility->action(), "legibilityButtonPressed");
    EXPECT_EQ(emoji->id(), "T_30");
    EXPECT_EQ(emoji->target(), &canvas);
    EXPECT_EQ(emoji->action(), "emojiButtonPressed");
}

TEST(SelectionDrawablesFactoryTest, AButtonWhoseTargetIsGoneDoesNothingWhenPressed)
{
    auto canvas = std::make_unique<QObject>();
    const auto button = SelectionDrawablesFactory::emojiButton("T_30", canvas.get());
    // The button outlives its target here, and target() must then read as null, not as a dangling
    // pointer. No expectation follows the press below: getting through it without a crash is the
    // check.
    canvas.reset();
    EXPECT_EQ(button->target(), nullptr);
    button->press();
}

// Holds one layer whose frame matches the 400 by 300 image it is painted into, so pixel and layer
// coordinates agree. The image starts transparent, hence a pixel the layer leaves alone is 0.
class HighlightsLayerTest : public ::testing::Test {
protected:
    HighlightsLayerTest() { highlights.setFrame(QRectF(0, 0, 400, 300)); }

    QImage painted()
    {
        QImage image = blankImage({400, 300}, Qt::transparent);
        paintLayer(highlights, image);
        return image;
    }

    // Whether the pixel is dimmed: black at half opacity.
    static bool isDimmed(const QImage& image, int x, int y)
    {
        const QRgb pixel = image.pixel(x, y);
        // Half of 255 may round to 127 or 128, so the alpha gets a tolerance of 1.
        return qRed(pixel) == 0 && qGreen(pixel) == 0 && qBlue(pixel) == 0 && std::abs(qAlpha(pixel) - 128) <= 1;
    }

    static bool isClear(const QImage& image, int x, int y) { return image.pixel(x, y) == 0; }

    HiglightsLayer highlights;
};

TEST_F(HighlightsLayerTest, WithoutHighlightsNothingIsDimmed)
{
    EXPECT_EQ(painted(), blankImage({400, 300}, Qt::transparent));

    highlights.insertArea({"H", QRectF(10, 10, 100, 50)});
    highlights.removeArea("H");
    EXPECT_EQ(painted(), blankImage({400, 300}, Qt::transparent));
}

TEST_F(HighlightsLayerTest, DimsEverythingButTheHighlightShrunkByFourPoints)
{
    highlights.insertArea({"H", QRectF(10, 10, 100, 50)});
    const QImage image = painted();

    int wrongPixels = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The area (10, 10)-(110, 60) loses 4 points on each side, which leaves (14, 14)-(106,
            // 56). Mismatches are counted, since an expectation per pixel could print 120,000
            // failures.
            const bool bright = x >= 14 && x < 106 && y >= 14 && y < 56;
            if (bright ? !isClear(image, x, y) : !isDimmed(image, x, y))
                ++wrongPixels;
        }
    }
    EXPECT_EQ(wrongPixels, 0);
}

TEST_F(HighlightsLayerTest, MovingAHighlightReplacesItsArea)
{
    highlights.insertArea({"H", QRectF(10, 10, 100, 50)});
    highlights.insertArea({"H", QRectF(200, 150, 100, 50)});

    ASSERT_EQ(highlights.rectAreas().size(), 1u);
    EXPECT_EQ(highlights.area("H")->rect, QRectF(200, 150, 100, 50));
    const QImage image = painted();
    EXPECT_TRUE(isDimmed(image, 50, 30));
    EXPECT_TRUE(isClear(image, 250, 175));
}

TEST_F(HighlightsLayerTest, WhereTwoHighlightsOverlapTheCanvasStaysBright)
{
    highlights.insertArea({"H1", QRectF(10, 10, 100, 100)});
    highlights.insertArea({"H2", QRectF(60, 60, 100, 100)});
    const QImage image = painted();

    // Shrunk, the highlights cover (14, 14)-(106, 106) and (64, 64)-(156, 156), so (80, 80) lies
    // in both; an odd-even fill of one common path would dim it again. (140, 30) is within their
    // joint bounds but in neither.
    EXPECT_TRUE(isClear(image, 80, 80));
    EXPECT_TRUE(isClear(image, 30, 30));
    EXPECT_TRUE(isClear(image, 140, 140));
    EXPECT_TRUE(isDimmed(image, 140, 30));
    EXPECT_TRUE(isDimmed(image, 300, 250));
}

TEST_F(HighlightsLayerTest, ANewFrameMovesTheDimmingWithIt)
{
    highlights.insertArea({"H", QRectF(10, 10, 100, 50)});
    // The image stays 400 wide while the layer shrinks to 200, so x = 250 falls outside the layer
    // and has to stay clear.
    highlights.setFrame(QRectF(0, 0, 200, 100));
    const QImage image = painted();
    EXPECT_TRUE(isDimmed(image, 150, 80));
    EXPECT_TRUE(isClear(image, 250, 80));
}

// The pattern shows through the obfuscation shapes exactly as through the
// mask they paint: along fractional edges, where shapes overlap, round ones,
// and shapes that are not solid, which weight the pattern by their alpha.
TEST(ObfuscateLayerTest, ShowsItsContentsAsFarAsItsShapesPaintTheMask)
{
    const QSize size(200, 150);
    ObfuscateLayer obfuscation;
    obfuscation.setFrame(QRectF(QPointF(0, 0), size));
    QImage pattern = blankImage(size, Qt::blue);
    // Two colours that meet at x = 100 would give away a pattern drawn out of place.
    QPainter(&pattern).fillRect(0, 0, 100, 150, Qt::red);
    obfuscation.setContents(pattern);
    const auto addShape = [&](const QPainterPath& path, const QColor& fill) {
        auto shape = std::make_unique<ShapeLayer>();
        shape->setPath(path);
        shape->setLineWidth(0);
        shape->setFillColor(fill);
        obfuscation.maskLayer()->addSublayer(std::move(shape));
    };
    // Builds the expected picture without the layer's own compositing: the mask is painted on
    // transparency, SourceIn keeps the pattern in proportion to the mask's alpha, and the result
    // goes over white.
    const auto throughTheMask = [&] {
        QImage shown = blankImage(size, Qt::transparent);
        paintLayer(*obfuscation.maskLayer(), shown);
        QPainter masking(&shown);
        masking.setCompositionMode(QPainter::CompositionMode_SourceIn);
        masking.drawImage(0, 0, pattern);
        masking.end();
        QImage expected = blankImage(size);
        QPainter(&expected).drawImage(0, 0, shown);
        return expected;
    };
    const auto painted = [&] {
        QImage image = blankImage(size);
        paintLayer(obfuscation, image);
        return image;
    };

    // The edges at 10.5 and 20.25 cover pixels in part, and the second rectangle overlaps the
    // first from (60, 40.5) to (90.5, 60.25), where alpha must combine as it does in the mask.
    QPainterPath box;
    box.addRect(10.5, 20.25, 80, 40);
    QPainterPath overlapping;
    overlapping.addRect(60, 40.5, 90, 50);
    QPainterPath round;
    round.addEllipse(QRectF(120, 90, 60, 50));
    for (const QPainterPath& path : {box, overlapping, round})
        addShape(path, Qt::black);
    EXPECT_EQ(painted(), throughTheMask());

    QPainterPath faint;
    faint.addRect(150, 10, 40, 30);
    addShape(faint, QColor(0, 0, 0, 128));
    EXPECT_EQ(painted(), throughTheMask());
    // Blue at about half alpha over white is a pale blue, so pure blue here would mean the shape's
    // alpha was ignored.
    EXPECT_NE(painted().pixelColor(170, 25), QColor(Qt::blue));

    // Through a clip, across a shape and the gap between two.
    const QRect clip(70, 30, 70, 80);
    QImage clipped = blankImage(size);
    {
        QPainter painter(&clipped);
        painter.setClipRect(clip);
        obfuscation.paint(painter);
    }
    QImage expected = blankImage(size);
    QPainter(&expected).drawImage(clip.topLeft(), throughTheMask().copy(clip));
    EXPECT_EQ(clipped, expected);
}

// A painter's transform holds the device's pixel ratio: on a desktop scaled
// by a quarter, or a screen twice as dense, the pattern shows where the
// shapes are, as far as they reach and no further right nor lower, whether
// the layer composes its shapes' groups or paints the whole of itself.
TEST(ObfuscateLayerTest, AtAnyPixelRatioThePatternShowsJustWhereItsShapesAre)
{
    const QSize size(200, 150);
    for (const bool withSublayer : {false, true}) {
        for (const qreal ratio : {1.0, 1.25, 2.0}) {
            SCOPED_TRACE(::testing::Message() << ratio << (withSublayer ? " painted whole" : " by groups"));
            ObfuscateLayer obfuscation;
            obfuscation.setFrame(QRectF(QPointF(0, 0), size));
            obfuscation.setContents(blankImage(size, Qt::red));
            // A sublayer outside the mask makes the layer paint itself whole; being an empty
            // Layer, it must not change the picture.
            if (withSublayer)
                obfuscation.addSublayer(std::make_unique<Layer>());
            auto shape = std::make_unique<ShapeLayer>();
            QPainterPath box;
            box.addRect(40, 30, 80, 40);
            shape->setPath(box);
            shape->setLineWidth(0);
            shape->setFillColor(Qt::black);
            obfuscation.maskLayer()->addSublayer(std::move(shape));

            QImage shown = blankImage((QSizeF(size) * ratio).toSize());
            // QPainter scales by this ratio, so the layer still paints in points: at 1.25 its 200
            // by 150 points fill 250 by 188 pixels, the height being 187.5 rounded up.
            shown.setDevicePixelRatio(ratio);
            paintLayer(obfuscation, shown);
            const auto colourAt = [&](qreal x, qreal y) { return shown.pixelColor((QPointF(x, y) * ratio).toPoint()); };
            for (const QPointF inside : {QPointF(41, 31), QPointF(80, 50), QPointF(119, 69)})
                EXPECT_EQ(colourAt(inside.x(), inside.y()), QColor(Qt::red)) << inside.x() << "," << inside.y();
            for (const QPointF outside : {QPointF(38, 50), QPointF(80, 28), QPointF(122, 50), QPointF(80, 72),
                                          QPointF(140, 85)})
                EXPECT_EQ(colourAt(outside.x(), outside.y()), QColor(Qt::white)) << outside.x() << "," << outside.y();
        }
    }
}

TEST(ObfuscationPatternTest, TilesTheImageWithFivePointSquaresOfTheGivenColours)
{
    const std::vector<QColor> colors{QColor(200, 30, 30), QColor(30, 200, 30), QColor(30, 30, 200)};
    const std::optional<QImage> pattern = ObfuscateRendererHelper::patternImage(colors, QSizeF(12.8, 7.9));
    ASSERT_TRUE(pattern.has_value());
    // 12.8 by 7.9 is cut down to whole pixels, not rounded, which would give 13 by 8.
    ASSERT_EQ(pattern->size(), QSize(12, 7));

    // Squares at x 0, 5, 10 and y 0, 5; the outer ones are cut by the edges.
    for (const int top : {0, 5}) {
        for (const int left : {0, 5, 10}) {
            SCOPED_TRACE(::testing::PrintToString(left) + ", " + ::testing::PrintToString(top));
            // Which colour a square gets is left open: its top left pixel must be one of the
            // three, and the rest of the square must match it.
            const QColor square = pattern->pixelColor(left, top);
            EXPECT_NE(std::find(colors.begin(), colors.end(), square), colors.end());
            for (int y = top; y < std::min(top + 5, 7); ++y) {
                for (int x = left; x < std::min(left + 5, 12); ++x)
                    EXPECT_EQ(pattern->pixelColor(x, y), square);
            }
        }
    }
}

TEST(ObfuscationPatternTest, IsBlackWithoutColoursAndAbsentWithoutAWholePixel)
{
    const std::optional<QImage> black = ObfuscateRendererHelper::patternImage({}, QSizeF(12, 7));
    ASSERT_TRUE(black.has_value());
    EXPECT_EQ(*black, blankImage({12, 7}, Qt::black));

    // Half a pixel of width is cut down to 0, so there is no image to return; a height of 0 ends
    // the same way.
    EXPECT_FALSE(ObfuscateRendererHelper::patternImage({Qt::red}, QSizeF(0.5, 30)).has_value());
    EXPECT_FALSE(ObfuscateRendererHelper::patternImage({Qt::red}, QSizeF(30, 0)).has_value());
}

TEST(ObfuscationPatternTest, ColoursOfAnImageAreRankedByHowOftenTheyAppear)
{
    QImage image = blankImage({10, 10}, Qt::blue);
    QPainter painter(&image);
    painter.fillRect(0, 0, 10, 5, Qt::red);   // 50 pixels
    painter.fillRect(0, 5, 10, 2, Qt::green); // 20 pixels, blue keeps 30
    painter.end();

    EXPECT_EQ(ObfuscateRendererHelper::mostUsedColors(image, 5),
              (std::vector<QColor>{Qt::red, Qt::blue, Qt::green}));
    // The limit keeps the front of the ranking, so green with its 20 pixels drops out; the limit
    // of 5 above returns just the three colours there are.
    EXPECT_EQ(ObfuscateRendererHelper::mostUsedColors(image, 2), (std::vector<QColor>{Qt::red, Qt::blue}));
    EXPECT_TRUE(ObfuscateRendererHelper::mostUsedColors(QImage(), 5).empty());
}

} // namespace
} // namespace orvel
