#include "Annotations/model/TextLayoutHelper.h"
#include "Annotations/tests/canvas/CanvasFixture.h"

#include <string>

namespace orvel {
namespace {

using testing::finishMainTurn;

// A canvas that has not reported its size yet.
class ModelsPipelinesTest : public testing::CanvasFixture {
protected:
    void SetUp() override { ASSERT_TRUE(testing::loadTestFonts()); }
};

Arrow arrow(const char* id = "A", const ModelColor& color = ModelColors::orange)
{
    return Arrow{id, color, 1, 5, {10, 10}, {100, 50}};
}

TEST_F(ModelsPipelinesTest, NothingIsDrawnBeforeTheFirstSizeReportThenEverythingIs)
{
    manager->add({arrow("A"), arrow("B")});
    manager->select(arrow("A"));
    EXPECT_TRUE(canvas->calls.isEmpty());

    // Even a size without area starts the drawing, including the selection made earlier. The two
    // decorations belong to the arrow's two end points.
    reportSize({0, 0});
    EXPECT_TRUE(canvas->calls.contains("renderShape(A, regular, z 1)"));
    EXPECT_TRUE(canvas->calls.contains("renderShape(B, regular, z 1)"));
    EXPECT_TRUE(canvas->calls.contains("renderSelectionDrawables(A_0, A_1)"));

    canvas->calls.clear();
    manager->removeAll();
    EXPECT_TRUE(canvas->calls.contains("removeAllDrawables()"));
    EXPECT_FALSE(selected());
}

TEST_F(ModelsPipelinesTest, ResizingTheCanvasScalesPointsLineWidthsAndTextFonts)
{
    TextParams style;
    style.fontName = fontName;
    style.fontSize = 20;
    const Text text{.id = "T", .style = style, .text = "Hello", .origin = {60, 120}, .to = {150, 150}};
    reportSize({400, 300});
    manager->add({arrow(), text});
    // Only the width doubles, so x coordinates double and y coordinates stay: (100, 50) becomes
    // (200, 50). Line width and font size follow the width here, from 5 to 10 and from 20 to 40.
    reportSize({800, 300});

    const std::vector<AnnotationModel> models = stored();
    const Arrow* scaledArrow = models[0].as<Arrow>();
    ASSERT_TRUE(scaledArrow);
    EXPECT_EQ(scaledArrow->origin, (AnnotationPoint{20, 10}));
    EXPECT_EQ(scaledArrow->to, (AnnotationPoint{200, 50}));
    EXPECT_EQ(scaledArrow->lineWidth, 10);

    const Text* scaledText = models[1].as<Text>();
    ASSERT_TRUE(scaledText);
    EXPECT_EQ(scaledText->style.fontSize, 40);
    // The far corner of the text is not the scaled old corner, which would be at x = 300. The box
    // is measured again at the new font size, starting from the scaled origin.
    const QSizeF measured = TextLayoutHelper::textFrame("Hello", scaledText->style.attributes(), true);
    EXPECT_EQ(scaledText->origin, (AnnotationPoint{120, 120}));
    EXPECT_EQ(scaledText->to, (AnnotationPoint{120 + measured.width(), 120 + measured.height()}));
    EXPECT_EQ(scaledText->text, "Hello");

    // Ending the turn first lets a step recorded later in the turn show up as well.
    finishMainTurn();
    EXPECT_FALSE(history->canUndo()) << "a rescale is no undo step";
}

// The sizes reported in order, and the factor they should leave on x coordinates and line width in
// the end.
struct SizesCase {
    std::string name;
    std::vector<QSizeF> reports;
    double scale;
};

TEST_F(ModelsPipelinesTest, TheFirstSizeNeverRescalesAndSizesWithoutAreaArePassedOver)
{
    // A size without area is skipped and does not become the base for the next: 400, 0, 800 gives
    // 800 / 400 = 2. When zero comes first, 800 is the first real size and nothing is scaled.
    // Successive factors multiply, so 400, 200, 800 gives 0.5 × 4 = 2.
    const SizesCase cases[] = {
        {"first report", {{800, 600}}, 1},
        {"same size again", {{400, 300}, {400, 300}}, 1},
        {"to zero", {{400, 300}, {0, 0}}, 1},
        {"to zero height", {{400, 300}, {800, 0}}, 1},
        {"from zero first", {{0, 0}, {800, 300}}, 1},
        {"through zero", {{400, 300}, {0, 0}, {800, 300}}, 2},
        {"twice", {{400, 300}, {200, 300}, {800, 300}}, 2},
    };
    for (const SizesCase& row : cases) {
        SCOPED_TRACE(row.name);
        // Each row needs a new canvas, as one that already had a size would treat the row's first
        // report as a resize.
        buildCanvas();
        manager->add({arrow()});
        for (const QSizeF& size : row.reports)
            reportSize(size);
        const std::vector<AnnotationPoint> points = stored()[0].points();
        // The y values carry no factor because the height with area never changes within a row.
        EXPECT_EQ(points, (std::vector<AnnotationPoint>{{10 * row.scale, 10}, {100 * row.scale, 50}}));
        EXPECT_EQ(stored()[0].lineWidth(), 5 * row.scale);
    }
}

// A text wrapped in its box keeps its lines, whatever size the canvas takes
// with its window: they wrap at the scaled width, at the same words, and the
// box stays inside the canvas. Refitted unwrapped, its one long line ran past
// the canvas's edge, and the picture made from the canvas lost it.
TEST_F(ModelsPipelinesTest, AWrappedTextKeepsItsLinesAndStaysInsideWhenTheCanvasIsResized)
{
    TextParams style;
    style.fontName = fontName;
    style.fontSize = 30;
    const QString line = QStringLiteral("abcdefghij abcdefghij abcdefghij abcdefghij abcdefghij");
    Text text{.id = "T", .style = style, .text = line, .origin = {100, 20}};
    // The box is 290 wide, from x = 100 to 390, and as high as the wrapped text needs at that
    // width, so it starts out consistent with its own layout.
    text.to = {390, 20 + TextLayoutHelper::textHeight(line, style.attributes(), 290)};
    // Lays a text out at the width of its own box and returns its lines. Trimming leaves out
    // spaces at the breaks, so the comparison is about which words share a line.
    const auto linesOf = [](const Text& laidOut) {
        const TextAttributes attributes = laidOut.style.attributes();
        const std::optional<qreal> width = TextLayoutHelper::lineWidth(laidOut.text, attributes, laidOut.frame().width());
        QStringList strings;
        for (const TextLayoutHelper::Line& each : TextLayoutHelper::lines(laidOut.text, attributes.font, width))
            strings << each.text.trimmed();
        return strings;
    };
    const QStringList lines = linesOf(text);
    // With a single line the test could not tell whether the wrapping survived.
    ASSERT_GT(lines.size(), 1) << "wrapped on the 400-point canvas";

    // The step by step row ends at the same 300 / 400 = 0.75 as the direct one, but through three
    // factors. Rounding collected on the way must not move a word to another line.
    const SizesCase cases[] = {
        {"narrowed", {{400, 300}, {300, 225}}, 0.75},
        {"narrowed step by step", {{400, 300}, {380, 285}, {343, 257.25}, {300, 225}}, 0.75},
        {"widened", {{400, 300}, {800, 600}}, 2},
        {"narrowed and back", {{400, 300}, {240, 180}, {400, 300}}, 1},
    };
    for (const SizesCase& row : cases) {
        SCOPED_TRACE(row.name);
        buildCanvas();
        manager->add({text});
        for (const QSizeF& size : row.reports)
            reportSize(size);
        const Text scaled = *stored()[0].as<Text>();
        // Compared with a tolerance, because the factors of several reports are multiplied in
        // floating point.
        EXPECT_DOUBLE_EQ(*scaled.style.fontSize, 30 * row.scale);
        EXPECT_EQ(linesOf(scaled), lines);
        const QRectF box = scaled.frame();
        EXPECT_NEAR(box.left(), 100 * row.scale, 1e-9);
        // The box started 10 points short of the edge. Narrowed to 0.75, its scaled right side
        // would be 292.5 on a canvas 300 wide.
        EXPECT_LE(box.right(), 400 * row.scale) << "inside the canvas";
        // The height has to match a fresh layout at the box's width, not merely the old height
        // times the factor.
        EXPECT_NEAR(box.height(), TextLayoutHelper::textHeight(line, scaled.style.attributes(), box.width()), 1e-9);
    }
}

TEST_F(ModelsPipelinesTest, TheObfuscationFillIsSetAtTheFirstSizeWithAreaAndOnEveryChangeOfKind)
{
    QImage first(4, 4, QImage::Format_RGB32);
    first.fill(Qt::red);
    QImage second(4, 4, QImage::Format_RGB32);
    second.fill(Qt::blue);
    // Sent before any size is known, and (400, 0) still has no area, so the fill waits for (400,
    // 300).
    manager->obfuscateType().send(ObfuscateType::imagePattern(first));
    reportSize({0, 0});
    reportSize({400, 0});
    EXPECT_TRUE(canvas->calls.filter("updateObfuscation").isEmpty());
    reportSize({400, 300});
    // Another image is the same kind, so it causes no call. Switching to solid does, and the
    // resize after it does not, which leaves two calls in all.
    manager->obfuscateType().send(ObfuscateType::imagePattern(second));
    manager->obfuscateType().send(ObfuscateType::solid());
    reportSize({800, 300});
    EXPECT_EQ(canvas->calls.filter("updateObfuscation"),
              (QStringList{"updateObfuscation(image)", "updateObfuscation(color #000000)"}));
}

TEST_F(ModelsPipelinesTest, ASelectionChangeTakesTheOldDecorationsAwayBeforeDrawingTheNew)
{
    reportSize({400, 300});
    const Arrow b{"B", ModelColors::green, 2, 5, {200, 200}, {300, 250}};
    manager->add({arrow("A"), b});
    manager->select(arrow("A"));
    canvas->calls.clear();
    manager->select(b);
    // The order matters: the empty call clears the decorations of A, then B is drawn, then its own
    // decorations go on top.
    EXPECT_EQ(canvas->calls, (QStringList{"renderSelectionDrawables()", "renderShape(B, regular, z 2)",
                                          "renderSelectionDrawables(B_0, B_1)"}));

    canvas->calls.clear();
    manager->select(b, CommonRenderingType::dontRenderSelection, true);
    EXPECT_EQ(canvas->calls, QStringList{"renderShape(B, regular, z 2)"}) << "drawn without decorations";
    // Storing the model again drops the special rendering, so the selection is back to having no
    // rendering type.
    manager->update(b, false);
    EXPECT_EQ(manager->selectedModel().value(), (RenderedModel{b, std::nullopt})) << "a new store re-selects it plainly";
}

TEST_F(ModelsPipelinesTest, ANewColourRecoloursTheSelectionOneMainTurnLaterAsOneUndoStep)
{
    reportSize({400, 300});
    manager->add({arrow()});
    manager->select(arrow());
    manager->createColorSubject().send(ModelColors::violet);
    // The change is not applied within the call that sends the colour, so the stored arrow is
    // still orange until the turn has finished.
    EXPECT_EQ(stored()[0].color(), ModelColors::orange);
    finishMainTurn();
    EXPECT_EQ(stored()[0].color(), ModelColors::violet);
    EXPECT_EQ(selected()->color(), ModelColors::violet);

    undo();
    EXPECT_EQ(stored()[0].color(), ModelColors::orange);
    // The single undo above used up the history, so the recolouring was one step and neither the
    // add nor the selection left another.
    EXPECT_FALSE(history->canUndo());
}

TEST_F(ModelsPipelinesTest, ANewColourWhileATextIsTypedRecoloursOnlyThatText)
{
    reportSize({400, 300});
    manager->add({arrow()});
    useTool(CanvasItemType::text);
    // Starts a text that is selected but not yet stored, which is why the new colour is looked for
    // in the selection and the store still holds just the orange arrow.
    click({200, 200});
    canvas->textChanges().send("Hi");
    manager->createColorSubject().send(ModelColors::green);
    finishMainTurn();
    EXPECT_EQ(selected()->as<Text>()->color(), ModelColors::green);
    EXPECT_EQ(stored(), std::vector<AnnotationModel>{arrow()});

    // A click away from both the text and the arrow ends the typing and stores the text, with the
    // colour it was given meanwhile.
    click({390, 10});
    ASSERT_EQ(storedOf<Text>().size(), 1u);
    EXPECT_EQ(storedOf<Text>()[0].color(), ModelColors::green);
}

TEST_F(ModelsPipelinesTest, SwitchingInteractionOffDropsTheSelectionAndItsDecorations)
{
    reportSize({400, 300});
    manager->add({arrow()});
    manager->select(arrow());
    canvas->calls.clear();
    manager->isUserInteractionEnabled().send(false);
    EXPECT_FALSE(selected());
    // Clearing the decorations is the only call: the arrow itself is neither removed nor drawn
    // again.
    EXPECT_EQ(canvas->calls, QStringList{"renderSelectionDrawables()"});
    // Switching interaction back on does not bring the earlier selection back.
    manager->isUserInteractionEnabled().send(true);
    EXPECT_FALSE(selected());
}

} // namespace
} // namespace orvel
