/*
 * Renders annotation models through a Renderer into a PainterCanvas, paints the canvas onto an
 * image and checks the pixels, or looks up the layers the canvas built by id. A renderer must be
 * given its canvas with setCanvasView before it renders, which the fixture and SceneOfEveryKind do
 * in their constructors. The scene and its table of changes serve two tests: one compares the
 * changed pixels with the areas announced through needsDisplay, the other compares a canvas
 * changed after a paint with one that had not painted yet. Image fills and the crawl of a selected
 * pen progress with the event loop, so their tests run it before they look.
 */
#include "Annotations/render/canvas/PainterCanvas.h"
#include "Annotations/model/TextLayoutHelper.h"
#include "Annotations/render/layers/CanvasShapeLayer.h"
#include "Annotations/render/layers/ControlKnob.h"
#include "Annotations/render/layers/LegibilityControlButton.h"
#include "Annotations/render/layers/NumberLayer.h"
#include "Annotations/render/layers/TextAnnotationLayer.h"
#include "Annotations/render/renderer/Renderer.h"
#include "Annotations/render/selection/TextControlsCreator.h"
#include "Annotations/tests/model/TestFonts.h"
#include "Annotations/tests/model/TestPrinters.h"
#include "Platform/testing/EventLoop.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontDatabase>
#include <QPainter>
#include <QRegion>
#include <QSignalSpy>

#include <functional>

namespace orvel {
namespace {

// The canvas painted over a white image of its size.
QImage paintedOverWhite(PainterCanvas& canvas)
{
    // One canvas point becomes one pixel, so the tests can use model coordinates directly as pixel
    // coordinates.
    QImage image(canvas.bounds().size().toSize(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels. The fill gives a known ground, so a white pixel later
    // means that the canvas left it alone or painted it white.
    image.fill(Qt::white);
    QPainter painter(&image);
    canvas.paint(painter);
    return image;
}

// GoogleTest builds a new fixture for each test, so no drawable, selection or fill carries over
// from one test to the next.
class PainterCanvasTest : public ::testing::Test {
protected:
    PainterCanvasTest() { renderer.setCanvasView(&canvas); }

    QImage painted() { return paintedOverWhite(canvas); }

    Knob knob(const QString& id, const QRectF& frame)
    {
        // The last colour is the knob's fill: the selection test reads it back as the layer's
        // background colour.
        return {id, frame, Qt::white, Qt::red};
    }

    // Declared before the renderer and therefore destroyed after it, because the renderer is
    // handed this canvas's address.
    PainterCanvas canvas{QSizeF(400, 300)};
    Renderer renderer;
};

// The box is half-open: from (100, 100) to (200, 150) it covers columns 100 to 199 and rows 100 to
// 149. The checks sit on the first and last covered pixels and on the neighbours just beyond each
// side.
TEST_F(PainterCanvasTest, ObfuscationsShowTheirFillExactlyInsideTheirBox)
{
    // The fill belongs to the canvas and not to the model: the rectangle is orange, yet blue is
    // what shows.
    renderer.updateObfuscation(QColor(Qt::blue));
    const Rect obfuscation{RectModelType::obfuscate, "O", ModelColors::orange, 0, 5, {100, 100}, {200, 150}};
    renderer.render(RenderedModel{obfuscation, std::nullopt});
    const QImage image = painted();

    EXPECT_EQ(image.pixelColor(100, 100), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(150, 125), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(199, 149), QColor(Qt::blue));
    // No outline of any colour around the box.
    for (const QPoint outside : {QPoint(99, 125), QPoint(200, 125), QPoint(150, 99), QPoint(150, 150)})
        EXPECT_EQ(image.pixelColor(outside), QColor(Qt::white));
}

TEST_F(PainterCanvasTest, AnArrowIsFilledWithoutAHairlineAroundIt)
{
    // Length 90 and line width 4: a shaft 6 points wide, from y 97 to 103.
    renderer.render(RenderedModel{Arrow{"A", ModelColor(0, 0, 1, 1), 0, 4, {50, 100}, {140, 100}}, std::nullopt});
    const QImage image = painted();

    // Rows 97 to 102 are the six covered ones. Exact blue in the outermost two and exact white in
    // rows 96 and 103 leave no room for an outline or a half-covered edge; column 49 checks the
    // same just before the tail at x 50.
    EXPECT_EQ(image.pixelColor(80, 97), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(80, 102), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(80, 96), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(80, 103), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(49, 100), QColor(Qt::white));
}

TEST_F(PainterCanvasTest, AHighlightDimsTheCanvasAroundIt)
{
    // The corners are given in reverse, end before start, so this also checks that the area is
    // normalised: (110, 60) and (10, 10) become a rectangle at (10, 10) of 100 by 50.
    const Rect highlight{RectModelType::highlight, "H", ModelColors::yellow, 0, 5, {110, 60}, {10, 10}};
    renderer.render(RenderedModel{highlight, std::nullopt});
    const QImage image = painted();

    EXPECT_EQ(canvas.highlightsLayer()->area("H")->rect, QRectF(10, 10, 100, 50));
    // A highlight is an area of the highlights layer and not a drawable of its own, so a lookup by
    // id among the drawables finds nothing.
    EXPECT_EQ(canvas.drawable("H"), nullptr);
    // The clear window is a little smaller than the box: the box starts at x 10, but column 13 is
    // still dimmed while column 14 is clear.
    EXPECT_EQ(image.pixelColor(14, 14), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(105, 55), QColor(Qt::white));
    // White dimmed by half is 255 / 2 = 127.5, which may round either way, hence the tolerance of
    // one.
    EXPECT_NEAR(image.pixelColor(13, 30).red(), 128, 1);
    EXPECT_NEAR(image.pixelColor(300, 200).red(), 128, 1);
}

// The dimming covers what lies outside the highlights together, so one highlight's change affects
// pixels far from the others. Painting between the steps makes sure that a dimming kept from an
// earlier paint would be noticed.
TEST_F(PainterCanvasTest, HighlightsAddedOrMovedAfterAPaintDimTheirNewSurroundings)
{
    renderer.render(RenderedModel{Rect{RectModelType::highlight, "H1", ModelColors::yellow, 0, 5, {110, 60}, {10, 10}},
                                  std::nullopt});
    const QImage first = painted();
    ASSERT_EQ(first.pixelColor(50, 30), QColor(Qt::white));
    ASSERT_NEAR(first.pixelColor(250, 200).red(), 128, 1);

    renderer.render(RenderedModel{
        Rect{RectModelType::highlight, "H2", ModelColors::yellow, 0, 5, {300, 250}, {200, 150}}, std::nullopt});
    const QImage added = painted();
    EXPECT_EQ(added.pixelColor(50, 30), QColor(Qt::white));
    EXPECT_EQ(added.pixelColor(250, 200), QColor(Qt::white));
    // This point lies in neither box: H1 spans x 10 to 110 and H2 starts at x 200.
    EXPECT_NEAR(added.pixelColor(150, 100).red(), 128, 1);

    // The same id replaces H1's area instead of adding a third, which is why its old place has to
    // turn dark.
    renderer.render(RenderedModel{
        Rect{RectModelType::highlight, "H1", ModelColors::yellow, 0, 5, {390, 60}, {290, 10}}, std::nullopt});
    const QImage moved = painted();
    EXPECT_NEAR(moved.pixelColor(50, 30).red(), 128, 1) << "the old place is dimmed again";
    EXPECT_EQ(moved.pixelColor(340, 30), QColor(Qt::white));
    EXPECT_EQ(moved.pixelColor(250, 200), QColor(Qt::white));
}

// One id goes through the three kinds in turn. Each render has to take the rectangle out of the
// place its former kind used, or it would show twice.
TEST_F(PainterCanvasTest, ARectangleFollowsItsKindToTheRightPlace)
{
    Rect rect{RectModelType::regular, "R", ModelColors::orange, 2, 5, {10, 10}, {60, 60}};
    renderer.render(RenderedModel{rect, std::nullopt});
    auto* shape = dynamic_cast<CanvasShapeLayer*>(canvas.drawable("R"));
    ASSERT_NE(shape, nullptr);
    EXPECT_NE(shape->superlayer(), canvas.obfuscateLayer()->maskLayer());
    EXPECT_EQ(shape->zPosition(), 2);

    rect.rectType = RectModelType::obfuscate;
    renderer.render(RenderedModel{rect, std::nullopt});
    EXPECT_EQ(canvas.drawable("R"), shape);
    EXPECT_EQ(shape->superlayer(), canvas.obfuscateLayer()->maskLayer());

    rect.rectType = RectModelType::highlight;
    renderer.render(RenderedModel{rect, std::nullopt});
    // As a highlight the rectangle leaves the drawables, so the shape pointer from above is not
    // used from here on.
    EXPECT_EQ(canvas.drawable("R"), nullptr);
    EXPECT_TRUE(canvas.highlightsLayer()->area("R").has_value());

    rect.rectType = RectModelType::regular;
    renderer.render(RenderedModel{rect, std::nullopt});
    // Coming back from a highlight needs a drawable again; the test asks only that there is one,
    // not that it is the earlier layer.
    EXPECT_NE(canvas.drawable("R"), nullptr);
    EXPECT_FALSE(canvas.highlightsLayer()->area("R").has_value());
}

TEST_F(PainterCanvasTest, ABadgeShowsItsNumberInItsBox)
{
    renderer.render(RenderedModel{Number{"N", ModelColor(0, 0, 1, 1), 0, {10, 10}, {40, 70}, 12}, std::nullopt});
    auto* badge = dynamic_cast<NumberLayer*>(canvas.drawable("N"));
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->textLayer()->string(), "12");
    // The text layer takes the whole box, 40 - 10 = 30 wide and 70 - 10 = 60 high.
    EXPECT_EQ(badge->textLayer()->frame(), QRectF(10, 10, 30, 60));
    EXPECT_EQ(badge->textLayer()->fontSize(), 36);
    EXPECT_EQ(badge->textLayer()->foregroundColor(), QColor(Qt::white));

    renderer.render(RenderedModel{Number{"N", ModelColor(0, 0, 1, 1), 0, {10, 10}, {50, 50}, 13}, std::nullopt});
    // Rendering a known id again updates the existing layer, so pointers to it stay good while
    // number and box change.
    EXPECT_EQ(canvas.drawable("N"), badge);
    EXPECT_EQ(badge->textLayer()->string(), "13");
}

// A list that is not empty adds or updates by id and leaves the drawables it does not mention
// alone; an empty list removes them all. Callers who want to drop single ones need
// removeSelectionDrawables.
TEST_F(PainterCanvasTest, SelectionDrawablesAreUpdatedInPlaceByIdAndClearedByAnEmptyList)
{
    canvas.renderSelectionDrawables({knob("K_0", QRectF(0, 0, 10, 10))});
    canvas.renderSelectionDrawables({knob("K_0", QRectF(20, 20, 12, 12))});
    ASSERT_EQ(canvas.selectionDrawables().size(), 1);
    auto* layer = dynamic_cast<ControlKnob*>(canvas.selectionDrawable("K_0"));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->frame(), QRectF(20, 20, 12, 12));
    EXPECT_EQ(layer->backgroundColor(), QColor(Qt::red));
    EXPECT_EQ(layer->borderWidth(), 1);
    EXPECT_EQ(layer->zPosition(), 2);

    canvas.renderSelectionDrawables({knob("K_1", QRectF(0, 0, 10, 10))});
    // K_0 was not in the last list and still counts, so there are two now.
    EXPECT_EQ(canvas.selectionDrawables().size(), 2);
    // Removal goes by id: K_0 is found although its frame is empty here, and an id the canvas does
    // not have is passed over.
    canvas.removeSelectionDrawables({knob("K_0", {}), knob("unknown", {})});
    EXPECT_EQ(canvas.selectionDrawables().size(), 1);
    canvas.renderSelectionDrawables({});
    EXPECT_TRUE(canvas.selectionDrawables().isEmpty());
    // Image equality compares size and pixels, so a single pixel left over from a removed knob
    // fails this.
    EXPECT_EQ(painted(), [] {
        QImage white(400, 300, QImage::Format_ARGB32_Premultiplied);
        white.fill(Qt::white);
        return white;
    }());
}

TEST_F(PainterCanvasTest, ATextBorderIsAnUnfilledOutline)
{
    QPainterPath box;
    box.addRect(50, 50, 100, 60);
    canvas.renderSelectionDrawables({Border{"T_10", 2, Qt::black, box}});
    const QImage image = painted();
    // The middle of the box keeps the background, which a filled path would have covered; the next
    // check is on the left edge itself, at x 50.
    EXPECT_EQ(image.pixelColor(100, 80), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(50, 80), QColor(Qt::black));
}

TEST_F(PainterCanvasTest, SelectionButtonsReportPressesByTheirId)
{
    const Text text{.id = "T", .legibilityEffectEnabled = true, .origin = {100, 100}, .to = {200, 130}};
    // The spies are connected before the buttons exist, because the signals come from the canvas
    // and not from the single button.
    QSignalSpy legibility(&canvas, &PainterCanvas::legibilityButtonPressed);
    QSignalSpy emoji(&canvas, &PainterCanvas::emojiButtonPressed);
    renderer.updateSelection(text, true);
    renderer.beginTextEditing(text, true);

    auto* toggle = dynamic_cast<LegibilityControlButton*>(canvas.selectionDrawable("T_20"));
    ASSERT_NE(toggle, nullptr);
    // The toggle starts in the state of the text's legibilityEffectEnabled, which is true here.
    EXPECT_TRUE(toggle->isOn());
    // The centres come from the same creator that computes the controls' frames, so the test does
    // not depend on where the controls are placed.
    const QPointF toggleCentre = TextControlsCreator::legibilityControl(text).frameRect.center();
    const QPointF emojiCentre = TextControlsCreator::emojiControl(text).frameRect.center();
    ASSERT_EQ(canvas.buttonAt(toggleCentre), toggle);
    canvas.buttonAt(toggleCentre)->press();
    canvas.buttonAt(emojiCentre)->press();
    // This is the centre of the text's own box, (100, 100) to (200, 130): a press there must reach
    // no button.
    EXPECT_EQ(canvas.buttonAt(QPointF(150, 115)), nullptr);

    // Exactly one signal each shows that a press does not set off the other button's signal. The
    // argument is the control's id, T_20 or T_30, and not the text's id T.
    ASSERT_EQ(legibility.count(), 1);
    EXPECT_EQ(legibility.at(0).at(0).toString(), "T_20");
    ASSERT_EQ(emoji.count(), 1);
    EXPECT_EQ(emoji.at(0).at(0).toString(), "T_30");
}

TEST_F(PainterCanvasTest, ATextIsPaintedInItsRenderFrameAndMayAskForTheEmojiPicker)
{
    TextParams style;
    style.fontSize = 30;
    // The origin has a fractional x of 10.5, so the layer's frame is compared with the model's
    // renderFrame() and not with the raw corners.
    const Text text{.id = "T", .zPosition = 4, .style = style, .text = "Hi", .origin = {10.5, 20}, .to = {80, 50}};
    QSignalSpy pickerRequests(&canvas, &PainterCanvas::emojiPickerRequested);
    renderer.render(RenderedModel{text, std::nullopt});

    auto* layer = dynamic_cast<TextAnnotationLayer*>(canvas.drawable("T"));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->text(), "Hi");
    EXPECT_EQ(layer->frame(), text.renderFrame());
    EXPECT_EQ(layer->zPosition(), 4);
    EXPECT_FALSE(renderer.beginTextEditing(text, false).has_value());

    // An id without a text asks for nothing, so of these two calls only the second is counted.
    renderer.showEmojiPicker("unknown");
    renderer.showEmojiPicker("T");
    ASSERT_EQ(pickerRequests.count(), 1);
    EXPECT_EQ(pickerRequests.at(0).at(0).toString(), "T");

    renderer.setCursor(CanvasCursor::text);
    EXPECT_EQ(canvas.cursor(), CanvasCursor::text);
}

TEST_F(PainterCanvasTest, ALegibleTextLiesOnAWhiteOutlineOverADarkShadow)
{
    // The layout depends on the font, so the test stops here if its fonts cannot be loaded.
    ASSERT_TRUE(testing::loadTestFonts());
    TextParams style;
    style.fontName = testing::testFontFamily;
    style.fontSize = 30;
    style.foregroundColor = ModelColors::violet;
    Text text{.id = "T", .style = style, .text = "I", .origin = {100, 100}, .to = {140, 140}};
    // Grey lets both effects show: the white outline is lighter than the ground and the shadow
    // darker. On white the outline would be invisible.
    const auto grey = QColor(128, 128, 128);
    // Hides the fixture's painted(), which paints over white.
    const auto painted = [&] {
        QImage image(canvas.bounds().size().toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(grey);
        QPainter painter(&image);
        canvas.paint(painter);
        return image;
    };
    // The stem of the I, its left edge and its foot.
    const auto* layer = [&] {
        renderer.render(RenderedModel{text, std::nullopt});
        return dynamic_cast<TextAnnotationLayer*>(canvas.drawable("T"));
    }();
    ASSERT_NE(layer, nullptr);
    // Painted without the effect first, to find where the glyph lies; later checks are placed
    // relative to it.
    QImage plain = painted();
    QRect stem;
    for (int x = 100; x < 140; ++x) {
        for (int y = 100; y < 150; ++y) {
            // Only pixels of the pure text colour count, so blended edge pixels stay out of the
            // stem. Uniting with an empty QRect gives the other rectangle, so the first match
            // starts the box.
            if (plain.pixelColor(x, y) == toQColor(ModelColors::violet))
                stem |= QRect(x, y, 1, 1);
        }
    }
    ASSERT_FALSE(stem.isEmpty());

    text.legibilityEffectEnabled = true;
    renderer.render(RenderedModel{text, std::nullopt});
    const QImage legible = painted();
    // 8 points wide at 30 points: 4 on each side of the glyph's edge.
    const QPoint besideTheStem(stem.left() - 2, stem.center().y());
    // Two pixels left of the stem lies within the 4 points the outline adds there, and is plain
    // ground without the effect.
    EXPECT_EQ(plain.pixelColor(besideTheStem), grey);
    EXPECT_EQ(legible.pixelColor(besideTheStem), QColor(Qt::white));
    EXPECT_EQ(legible.pixelColor(stem.center()), toQColor(ModelColors::violet)) << "the glyphs stay on top";
    // Six pixels below the foot is beyond the outline's 4, so what darkens the grey there is the
    // shadow.
    const QPoint underTheOutline(stem.center().x(), stem.bottom() + 6);
    EXPECT_LT(legible.pixelColor(underTheOutline).lightness(), grey.lightness()) << "the shadow falls below";
    // Eight pixels above the top nothing has changed, so neither the outline nor the shadow
    // reaches that far up.
    EXPECT_EQ(legible.pixelColor(stem.center().x(), stem.top() - 8), grey);
}

// Colour emoji keep their colours among letters in the text's colour, also
// where the chosen font has a one-colour outline of its own for another
// font's emoji, and cast the text's shadow; drawing them leaves them as wide
// as they were measured.
TEST_F(PainterCanvasTest, EmojiInATextAreDrawnInTheirOwnColoursAndCastItsShadow)
{
    ASSERT_TRUE(testing::loadTestFonts());
    // A range and not one exact colour, because emoji are shaded; violet letters and the white
    // ground both fall outside it.
    const auto yellow = [](const QColor& color) {
        return color.red() > 200 && color.green() > 150 && color.blue() < 100;
    };
    struct Case {
        const char* text;
        QString family;
    };
    // Open Sans has no 😀 and DejaVu Sans draws it as an outline; 🙂 and 👍
    // are in no font of outlines here.
    const std::vector<Case> cases{{"a🙂👍b", testing::testFontFamily}, {"😀", QStringLiteral("Open Sans")}};
    for (const Case& example : cases) {
        SCOPED_TRACE(example.text);
        TextParams style;
        style.fontName = example.family;
        style.fontSize = 30;
        style.foregroundColor = ModelColors::violet;
        style.shadowColor = ModelColors::violet;
        style.shadowOffsetX = 6;
        // A negative vertical offset moves the shadow down the image: 6 and -6 put it 6 pixels
        // right and 6 below.
        style.shadowOffsetY = -6;
        // Without blur the shadow keeps its pure colour, so its pixels can be counted by exact
        // comparison.
        style.shadowBlur = 0;
        const Text text{.id = "T", .style = style, .text = QString::fromUtf8(example.text), .origin = {100, 100},
                        .to = {300, 150}};
        // Measured before the paint and again after it, so a paint that altered the widths used
        // for layout would show.
        const QSizeF measured = TextLayoutHelper::textFrame(text.text, text.style.attributes(), false);
        renderer.render(RenderedModel{text, std::nullopt});
        const QImage image = painted();

        QRect emoji;
        int letters = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor color = image.pixelColor(x, y);
                if (yellow(color))
                    emoji |= QRect(x, y, 1, 1);
                // Adds one for each match. In the case that holds nothing but an emoji, these
                // pixels come from its shadow alone.
                letters += color == toQColor(ModelColors::violet);
            }
        }
        ASSERT_GT(emoji.width(), 15) << "the emoji show in their own colours";
        EXPECT_GT(letters, 20) << "letters and shadows in the text's colour";
        // Their shadow falls 6 down and 6 right, beyond the letters' shadows.
        int shadowed = 0;
        // The shadow reaches 6 rows below the emoji, so the 5 rows right under them lie within it.
        // Starting 8 columns in skips the 6 the shadow is shifted by and a little of the round
        // edge.
        for (int y = emoji.bottom() + 1; y <= emoji.bottom() + 5; ++y) {
            for (int x = emoji.left() + 8; x <= emoji.right(); ++x)
                shadowed += image.pixelColor(x, y) == toQColor(ModelColors::violet);
        }
        EXPECT_GT(shadowed, 10) << "the emoji cast the shadow";
        EXPECT_EQ(TextLayoutHelper::textFrame(text.text, text.style.attributes(), false), measured);
    }
}

// A character no installed font has shows as a hollow box, in the text's
// colour: from the font's own stand-in glyph where it draws one, else drawn
// in its place.
TEST_F(PainterCanvasTest, ACharacterNoFontHasShowsAsABox)
{
    ASSERT_TRUE(testing::loadTestFonts());
    // U+E000 is the first code point of a Unicode private use area, which has no standard meaning,
    // so ordinary fonts have no glyph for it.
    const QString nowhere = QString(QChar(0xE000));
    // A font whose stand-in glyph draws nothing; DejaVu Sans draws a box of its own.
    const QStringList blankStandIn = QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFont(
        QStringLiteral("/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf")));
    // If the font file is missing, addApplicationFont returns -1, for which there are no families,
    // so the test stops here instead of trying some other font.
    ASSERT_FALSE(blankStandIn.isEmpty());
    for (const QString& family : {testing::testFontFamily, blankStandIn.front()}) {
        SCOPED_TRACE(family.toStdString());
        TextParams style;
        style.fontName = family;
        style.fontSize = 40;
        style.foregroundColor = ModelColors::violet;
        const Text text{.id = "T", .style = style, .text = nowhere, .origin = {100, 100}, .to = {300, 160}};
        renderer.render(RenderedModel{text, std::nullopt});
        const QImage image = painted();
        // Grows to the bounding box of the pixels in the text colour. Its size shows that
        // something was drawn, its centre that the shape is not filled.
        QRect ink;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, y) == toQColor(ModelColors::violet))
                    ink |= QRect(x, y, 1, 1);
            }
        }
        ASSERT_GT(ink.height(), 15) << "the character shows";
        EXPECT_GT(ink.width(), 5);
        EXPECT_NE(image.pixelColor(ink.center()), toQColor(ModelColors::violet)) << "as a hollow box";
        // The next family starts from an empty canvas, so its box cannot come from a layer kept
        // under the same id.
        renderer.removeAll();
    }
}

// A text keeps its glyphs and shadows between paints; whatever changes after
// a paint shows at the next one exactly as on a canvas that never saw the old
// text.
TEST_F(PainterCanvasTest, ATextChangedAfterItWasPaintedShowsAsChanged)
{
    ASSERT_TRUE(testing::loadTestFonts());
    TextParams style;
    style.fontName = testing::testFontFamily;
    style.fontSize = 30;
    style.shadowColor = ModelColors::violet;
    style.shadowOffsetX = 3;
    style.shadowOffsetY = -3;
    style.shadowBlur = 2;
    const Text before{.id = "T", .style = style, .text = "Hello", .origin = {100, 100}, .to = {260, 140}};
    // Makes an image with ratio times the pixels and tells Qt so, which keeps the painter in
    // canvas points: at 1.5 the image has 600 by 450 pixels but still shows 400 by 300 points. The
    // shift is in points too.
    const auto paintedAt = [](PainterCanvas& target, qreal ratio, const QPointF& shift = {}) {
        QImage image(QSize(400, 300) * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.translate(shift);
        target.paint(painter);
        return image;
    };
    // One way to make a kept picture outdated. Either apply edits the model, or ratio and shift
    // alter how the second paint is done while the model stays as it was.
    struct Change {
        const char* what;
        std::function<void(Text&)> apply;
        qreal ratio = 1;
        // Where the canvas is painted from.
        QPointF shift{};
    };
    const std::vector<Change> changes{
        {"its words", [](Text& text) { text.text = "Help"; }},
        {"its colour", [](Text& text) { text.style.foregroundColor = ModelColors::green; }},
        {"its shadow", [](Text& text) { text.style.shadowOffsetY = 4; }},
        {"its outline", [](Text& text) { text.style.outlineWidth = 4; }},
        {"its place",
         [](Text& text) {
             // Both corners move by (-60, 80), so the box stays 160 by 40 and the place is all
             // that changes.
             text.origin = {40, 180};
             text.to = {200, 220};
         }},
        {"its legibility effect", [](Text& text) { text.legibilityEffectEnabled = true; }},
        {"the pixel ratio", [](Text&) {}, 2},
        {"its size", [](Text& text) { text.style.fontSize = 40; }},
        {"the painter's place by whole pixels", [](Text&) {}, 1, {7, -3}},
        {"the painter's place by fractions of a pixel", [](Text&) {}, 1, {0.5, 0.25}},
        {"the painter's place at another ratio", [](Text&) {}, 1.5, {0.5, 0.25}},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        // Each change gets its own pair of canvases, so nothing kept from the previous change can
        // hide a failure.
        PainterCanvas seen{QSizeF(400, 300)};
        Renderer seenRenderer;
        seenRenderer.setCanvasView(&seen);
        seenRenderer.render(RenderedModel{before, std::nullopt});
        // This paint matters beyond its result: it lets the text build the glyphs and shadows it
        // keeps, which the change below must then make it replace or reuse correctly.
        const QImage first = paintedAt(seen, 1);

        Text after = before;
        change.apply(after);
        seenRenderer.render(RenderedModel{after, std::nullopt});
        PainterCanvas fresh{QSizeF(400, 300)};
        Renderer freshRenderer;
        freshRenderer.setCanvasView(&fresh);
        freshRenderer.render(RenderedModel{after, std::nullopt});

        const QImage changed = paintedAt(seen, change.ratio, change.shift);
        // Guards the next check: if the change had no visible effect, two equal images would prove
        // nothing. At other ratios the sizes alone already differ.
        EXPECT_NE(changed, first);
        EXPECT_EQ(changed, paintedAt(fresh, change.ratio, change.shift));
    }
}

TEST_F(PainterCanvasTest, AnObfuscationMovedAfterAPaintShowsItsFillAtItsNewPlaceOnly)
{
    Rect rect{RectModelType::obfuscate, "O", ModelColors::orange, 0, 5, {100, 100}, {200, 150}};
    renderer.render(RenderedModel{rect, std::nullopt});
    renderer.updateObfuscation(QColor(Qt::blue));
    ASSERT_EQ(painted().pixelColor(150, 125), QColor(Qt::blue));

    rect.origin = {250, 180};
    rect.to = {350, 230};
    renderer.render(RenderedModel{rect, std::nullopt});
    const QImage moved = painted();
    EXPECT_EQ(moved.pixelColor(150, 125), QColor(Qt::white)) << "the old place shows what lies below";
    EXPECT_EQ(moved.pixelColor(300, 205), QColor(Qt::blue));
    // One pixel inside the new corner (250, 180), so the fill has to reach the edges of the moved
    // box and not just its middle.
    EXPECT_EQ(moved.pixelColor(251, 181), QColor(Qt::blue));
}

// A canvas with a drawable of every kind, some overlapping, and a selected
// arrow, for the tests of what a change repaints.
struct SceneOfEveryKind {
    SceneOfEveryKind()
    {
        renderer.setCanvasView(&canvas);
        testing::loadTestFonts();
        TextParams shadowed;
        shadowed.fontName = testing::testFontFamily;
        shadowed.fontSize = 26;
        shadowed.foregroundColor = ModelColors::violet;
        shadowed.shadowColor = ModelColors::green;
        shadowed.shadowOffsetX = 4;
        shadowed.shadowOffsetY = -4;
        shadowed.shadowBlur = 3;
        text = Text{.id = "T", .zPosition = 5, .style = shadowed, .legibilityEffectEnabled = true, .text = "Shade",
                    .origin = {200, 40}, .to = {330, 75}};
        renderer.render(std::vector<AnnotationModel>{
            arrow,
            Rect{RectModelType::regular, "R", ModelColors::green, 2, 5, {150, 150}, {240, 210}},
            obfuscation,
            highlight,
            Number{"N", ModelColors::yellow, 3, {300, 200}, {340, 240}, 7},
            Pen{"P", ModelColors::fuschia, 4, {{30, 200}, {80, 260}, {130, 210}}, 6},
            text,
        });
        renderer.updateObfuscation(QColor(Qt::blue));
        // Selecting the arrow puts its knobs on the canvas, so changes to it also involve the
        // selection drawables.
        renderer.updateSelection(arrow, true);
    }

    QImage painted() { return paintedOverWhite(canvas); }

    // Must stay before the renderer, which keeps using it and so has to be destroyed first.
    PainterCanvas canvas{QSizeF(400, 300)};
    Renderer renderer;
    // These models are kept so that a change can start from a copy with the same id; rendering
    // that copy then updates the drawable instead of adding another.
    Arrow arrow{"A", ModelColors::orange, 1, 5, {20, 20}, {120, 90}};
    Rect obfuscation{RectModelType::obfuscate, "O", ModelColors::orange, 0, 5, {90, 60}, {170, 120}};
    Rect highlight{RectModelType::highlight, "H", ModelColors::yellow, 0, 5, {250, 120}, {380, 190}};
    Text text;
};

// Apply gets a whole scene, so the same change can be run on a scene that has painted and on one
// that has not. The text in what names the change when a check fails.
struct SceneChange {
    const char* what;
    std::function<void(SceneOfEveryKind&)> apply;
};

// Works on a copy, so the scene's own model keeps its place. Both corners shift by the same
// amount, which keeps size and direction; it suits models with an origin and a to, unlike a pen
// with its list of points.
template<class Model>
Model moved(Model model, QPointF by)
{
    model.origin = {model.origin.x + by.x(), model.origin.y + by.y()};
    model.to = {model.to.x + by.x(), model.to.y + by.y()};
    return model;
}

// Changes to every kind of drawable, each of them changing some pixels.
std::vector<SceneChange> changesOfEveryKind()
{
    // An entry added here must change some pixels of the scene, since both tests that use the
    // table fail on one that does not.
    return {
        {"a selected arrow dragged",
         [](SceneOfEveryKind& scene) {
             // Goes from (20, 20) to (57, 43) and from (120, 90) to (157, 113). Rendering moves
             // the arrow and updateSelection its knobs, so both calls are needed for the old and
             // the new place.
             const Arrow dragged = moved(scene.arrow, {37, 23});
             scene.renderer.render(RenderedModel{dragged, std::nullopt});
             scene.renderer.updateSelection(dragged, true);
         }},
        {"a shadowed text moved",
         [](SceneOfEveryKind& scene) {
             scene.renderer.render(RenderedModel{moved(scene.text, {-60, 150}), std::nullopt});
         }},
        {"a text's words changed",
         [](SceneOfEveryKind& scene) {
             // The new words are longer than "Shade" while the corners stay, so the drawn text
             // changes without a new place.
             Text changed = scene.text;
             changed.text = "Shadows all over";
             scene.renderer.render(RenderedModel{changed, std::nullopt});
         }},
        {"an obfuscation moved",
         [](SceneOfEveryKind& scene) {
             // Lands at (240, 210) to (320, 270), over part of the badge that starts at (300,
             // 200).
             scene.renderer.render(RenderedModel{moved(scene.obfuscation, {150, 150}), std::nullopt});
         }},
        {"the only highlight moved",
         [](SceneOfEveryKind& scene) {
             // Lands at (50, 220) to (180, 290), clear of its old place, so one area has to turn
             // dark and another clear.
             scene.renderer.render(RenderedModel{moved(scene.highlight, {-200, 100}), std::nullopt});
         }},
        {"a second highlight added",
         [](SceneOfEveryKind& scene) {
             scene.renderer.render(RenderedModel{
                 Rect{RectModelType::highlight, "H2", ModelColors::yellow, 0, 5, {20, 220}, {90, 290}}, std::nullopt});
         }},
        {"the only highlight removed", [](SceneOfEveryKind& scene) { scene.renderer.removeDrawable("H"); }},
        {"a badge's number changed",
         [](SceneOfEveryKind& scene) {
             // Changes colour, box and number at once: the box grows from 40 to 50 points a side
             // and the number gets a second digit.
             scene.renderer.render(
                 RenderedModel{Number{"N", ModelColors::violet, 3, {300, 200}, {350, 250}, 10}, std::nullopt});
         }},
        {"a pen removed", [](SceneOfEveryKind& scene) { scene.renderer.removeDrawable("P"); }},
        {"the arrow deselected",
         [](SceneOfEveryKind& scene) { scene.renderer.updateSelection(scene.arrow, false); }},
        {"the arrow recoloured",
         [](SceneOfEveryKind& scene) {
             Arrow recoloured = scene.arrow;
             recoloured.color = ModelColors::violet;
             scene.renderer.render(RenderedModel{recoloured, std::nullopt});
         }},
        {"a rectangle's line made thinner",
         [](SceneOfEveryKind& scene) {
             // The line goes from 5 to 2, so the new outline covers less than the old one. Asking
             // for the new area alone would leave the old line's rim on the screen.
             scene.renderer.render(RenderedModel{
                 Rect{RectModelType::regular, "R", ModelColors::green, 2, 2, {150, 150}, {240, 210}}, std::nullopt});
         }},
        {"the obfuscations' fill changed",
         [](SceneOfEveryKind& scene) { scene.renderer.updateObfuscation(QColor(Qt::red)); }},
        {"a badge's number changed in its box",
         [](SceneOfEveryKind& scene) {
             // Only the digit differs, 7 to 8, so the new look has to be noticed although box and
             // colour are the same.
             scene.renderer.render(
                 RenderedModel{Number{"N", ModelColors::yellow, 3, {300, 200}, {340, 240}, 8}, std::nullopt});
         }},
    };
}

// Whatever a change does to the pixels lies in the areas it asks to repaint,
// antialiased edges allowed a pixel beyond.
TEST(PainterCanvasAreasTest, AChangeAsksToRepaintWhereverItsPixelsChange)
{
    for (const SceneChange& change : changesOfEveryKind()) {
        SCOPED_TRACE(change.what);
        SceneOfEveryKind scene;
        // Paints before the change, so the change acts on a canvas that already holds what it
        // keeps between paints.
        const QImage before = scene.painted();
        QRegion asked;
        // Connected after the first paint, so areas announced while the scene was built do not
        // count. An area from x 10.4 to 15.4 is first widened to whole pixels, 10 to 15, and then
        // by one on each side, 9 to 16.
        QObject::connect(&scene.canvas, &PainterCanvas::needsDisplay,
                         [&](const QRectF& area) { asked += area.toAlignedRect().adjusted(-1, -1, 1, 1); });
        change.apply(scene);
        const QImage after = scene.painted();

        ASSERT_NE(after, before);
        // Counts pixels that differ although no announced area holds them. On screen such a pixel
        // would keep its old look until something else repainted it.
        int outside = 0;
        for (int y = 0; y < after.height(); ++y) {
            for (int x = 0; x < after.width(); ++x)
                outside += after.pixel(x, y) != before.pixel(x, y) && !asked.contains(QPoint(x, y));
        }
        EXPECT_EQ(outside, 0) << "pixels changed outside " << asked.boundingRect().x() << ", "
                              << asked.boundingRect().y() << ", " << asked.boundingRect().width() << " x "
                              << asked.boundingRect().height();
    }
}

// The pictures drawables are drawn from follow every change: a canvas
// changed after it painted looks like one that painted first after the change.
TEST(PainterCanvasAreasTest, AChangeAfterAPaintShowsAsOnACanvasPaintedAfterIt)
{
    for (const SceneChange& change : changesOfEveryKind()) {
        SCOPED_TRACE(change.what);
        SceneOfEveryKind seen;
        const QImage before = seen.painted();
        change.apply(seen);
        // Built and changed without a paint in between, so its picture cannot contain anything
        // kept from before the change.
        SceneOfEveryKind fresh;
        change.apply(fresh);
        const QImage after = seen.painted();
        EXPECT_NE(after, before);
        EXPECT_EQ(after, fresh.painted());
    }
}

// Painted through a clip, the canvas gives the pixels inside it that a full
// paint gives, and leaves the others alone.
TEST(PainterCanvasAreasTest, APaintThroughAClipPaintsThereWhatAFullPaintDoesAndNothingElse)
{
    SceneOfEveryKind scene;
    // This full paint is both the reference and a first run, so the clipped paints below work on a
    // canvas that has painted before.
    const QImage full = scene.painted();
    const std::vector<QRect> clips{
        {60, 10, 50, 40},   // across the arrow and its knobs
        {180, 30, 60, 50},  // across the text's outline and shadow
        {100, 100, 180, 60}, // across the obfuscation and the highlight's edges
        {290, 190, 30, 30}, // inside the badge
        {0, 280, 40, 20},   // where only the dimming is
    };
    for (const QRect& clip : clips) {
        SCOPED_TRACE(::testing::PrintToString(clip));
        QImage clipped(full.size(), QImage::Format_ARGB32_Premultiplied);
        clipped.fill(Qt::white);
        {
            // The inner block ends the painter before the image is compared, so its drawing is
            // finished by then.
            QPainter painter(&clipped);
            painter.setClipRect(clip);
            scene.canvas.paint(painter);
        }
        QImage expected(full.size(), QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::white);
        // Expected is the reference inside the clip and untouched white elsewhere. The temporary
        // painter ends with this statement, before the comparison.
        QPainter(&expected).drawImage(clip.topLeft(), full.copy(clip));
        EXPECT_EQ(clipped, expected);
    }
}

TEST_F(PainterCanvasTest, ASelectedPenCrawlsUntilItIsDeselected)
{
    const Pen pen{"P", ModelColors::orange, 0, {{10, 10}, {200, 10}}, 3};
    renderer.render(RenderedModel{pen, std::nullopt});
    auto* shape = dynamic_cast<CanvasShapeLayer*>(canvas.drawable("P"));
    ASSERT_NE(shape, nullptr);

    QSignalSpy repaints(&canvas, &PainterCanvas::needsDisplay);
    renderer.updateSelection(pen, true);
    // The animation runs under the pen's own id, which is also what deselecting has to take away.
    EXPECT_EQ(shape->animationKeys(), QStringList{"P"});
    // Waits for more than two repaint requests, so that one from the selection itself is not
    // enough: they have to keep coming while the event loop runs.
    EXPECT_TRUE(testing::processEventsUntil([&] { return repaints.count() > 2; }));

    renderer.updateSelection(pen, false);
    EXPECT_TRUE(shape->animationKeys().isEmpty());
    // Besides the animation, the dashes it moved must go, or the pen would stay dashed and still.
    EXPECT_FALSE(shape->lineDashPattern().has_value());
}

TEST_F(PainterCanvasTest, AnImageFillBecomesAPatternOfItsColoursWhenReady)
{
    QImage red(50, 50, QImage::Format_RGB32);
    red.fill(Qt::red);
    QSignalSpy repaints(&canvas, &PainterCanvas::needsDisplay);
    renderer.updateObfuscation(red);
    ASSERT_TRUE(testing::processEventsUntil([&] { return !canvas.obfuscateLayer()->contents().isNull(); }));

    const QImage pattern = canvas.obfuscateLayer()->contents();
    // The pattern has the size of the canvas and not that of the 50 by 50 image; the checks on its
    // first and last pixel show that it is filled to the corners.
    EXPECT_EQ(pattern.size(), QSize(400, 300));
    EXPECT_EQ(pattern.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(pattern.pixelColor(399, 299), QColor(Qt::red));
    EXPECT_GE(repaints.count(), 1);
}

TEST_F(PainterCanvasTest, AColourGivenAfterAnImageWinsOverItsPattern)
{
    QImage red(50, 50, QImage::Format_RGB32);
    red.fill(Qt::red);
    renderer.updateObfuscation(red);
    // No events are processed between the two calls, so the image's pattern may still be on its
    // way when the colour is set. A late pattern must not replace the newer colour.
    renderer.updateObfuscation(QColor(Qt::green));
    // Waits a fixed time, because the thing to rule out is a late change and there is no condition
    // to wait for.
    testing::processEventsFor(std::chrono::milliseconds(200));
    EXPECT_EQ(canvas.obfuscateLayer()->contents().pixelColor(10, 10), QColor(Qt::green));
}

TEST_F(PainterCanvasTest, RemovingTakesAwayOneOrEveryDrawable)
{
    renderer.render(std::vector<AnnotationModel>{
        Arrow{"A", ModelColors::green, 0, 5, {10, 10}, {80, 80}},
        Rect{RectModelType::obfuscate, "O", ModelColors::orange, 0, 5, {100, 100}, {200, 150}},
        Rect{RectModelType::highlight, "H", ModelColors::orange, 0, 5, {10, 100}, {60, 150}},
        Text{.id = "T", .text = "Hi", .origin = {200, 20}, .to = {260, 50}},
    });
    canvas.renderSelectionDrawables({knob("A_0", QRectF(5, 5, 10, 10))});
    EXPECT_NE(canvas.drawable("T"), nullptr);

    renderer.removeDrawable("O");
    renderer.removeDrawable("H");
    // Removing an id the canvas does not have does nothing and leaves the other drawables in
    // place.
    renderer.removeDrawable("unknown");
    EXPECT_EQ(canvas.drawable("O"), nullptr);
    // The highlight is looked for in its layer, since it would not be among the drawables even
    // without the removal.
    EXPECT_TRUE(canvas.highlightsLayer()->rectAreas().empty());
    EXPECT_NE(canvas.drawable("A"), nullptr);

    renderer.removeAll();
    EXPECT_EQ(canvas.drawable("A"), nullptr);
    EXPECT_EQ(canvas.drawable("T"), nullptr);
    // Removing everything clears the selection as well, including a knob that was given to the
    // canvas directly and not through the renderer.
    EXPECT_TRUE(canvas.selectionDrawables().isEmpty());
}

// Draws one of everything over a striped picture and saves it next to the
// test program for a look.
TEST_F(PainterCanvasTest, SampleScene)
{
    ASSERT_TRUE(testing::loadTestFonts());
    // Resized before anything is rendered, to the same size as the background it is painted over.
    canvas.setSize(QSizeF(640, 420));
    QImage background(640, 420, QImage::Format_RGB32);
    {
        QPainter painter(&background);
        // Sixteen stripes of 40 pixels: those starting at 0, 80, 160 and so on are blue, those in
        // between pale.
        for (int stripe = 0; stripe < 640; stripe += 40)
            painter.fillRect(stripe, 0, 40, 420, stripe % 80 == 0 ? QColor(70, 130, 180) : QColor(240, 230, 200));
    }
    renderer.updateObfuscation(background);

    TextParams style = TextParams::defaultFont();
    style.fontName = testing::testFontFamily;
    style.foregroundColor = ModelColors::violet;
    style.shadowColor = ModelColor(0, 0, 0, 0.6);
    style.shadowOffsetX = 2;
    style.shadowOffsetY = -2;
    style.shadowBlur = 3;
    const Text text{.id = "T", .style = style, .text = "Look here", .origin = {360, 40}, .to = {560, 80}};
    const Rect regular{RectModelType::regular, "R", ModelColors::orange, 1, 5, {40, 40}, {220, 160}};
    renderer.render(std::vector<AnnotationModel>{
        Arrow{"A", ModelColors::green, 2, 5, {260, 260}, {130, 110}},
        Number{"N", ModelColors::fuschia, 3, {260, 200}, {300, 240}, 7},
        Pen{"P", ModelColors::yellow, 4, {{340, 150}, {380, 190}, {420, 170}, {470, 230}}, 5},
        regular,
        Rect{RectModelType::obfuscate, "O", ModelColors::orange, 5, 5, {400, 280}, {600, 380}},
        Rect{RectModelType::highlight, "H", ModelColors::orange, 6, 5, {40, 220}, {240, 380}},
        text,
    });
    renderer.render(RenderedModel{text, TextRenderingType::newModel});
    renderer.updateSelection(regular, true);
    renderer.beginTextEditing(text, true);
    // Painting has to wait for the pattern, or the saved picture would be made before the fill is
    // ready.
    ASSERT_TRUE(testing::processEventsUntil([&] { return !canvas.obfuscateLayer()->contents().isNull(); }));

    // The canvas is painted over a copy of the stripes, as it would lie over a picture, so what it
    // leaves clear shows them.
    QImage scene = background.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&scene);
        canvas.paint(painter);
    }
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/annotation-sample-scene.png");
    ASSERT_TRUE(scene.save(path));
    std::cout << "Sample scene: " << path.toStdString() << std::endl;

    // The badge's disc behind its white digits, the orange knob of the
    // rectangle's top-left corner.
    EXPECT_EQ(scene.pixelColor(264, 220), toQColor(ModelColors::fuschia));
    // The knob is centred on the corner it controls. This point and the badge's lie outside the
    // highlight at (40, 220) to (240, 380) and still have undimmed colours, so the dimming must
    // not cover badges or knobs.
    EXPECT_EQ(scene.pixelColor(40, 40).toRgb(), QColor(255, 76, 0));
}

} // namespace
} // namespace orvel
