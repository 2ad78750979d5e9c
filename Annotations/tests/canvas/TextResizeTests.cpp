/*
 * Checks how dragging a knob reshapes a text: a side knob sets the width and the height follows
 * from wrapping, the bottom knob sets the height and a font size is looked for that fits, and at
 * release a box taller than its text is cut. Each drag goes through the factory, which is told of
 * the start before it is asked for the resized text. Expected boxes and sizes come from the layout
 * helpers, and mostly whole texts are compared, so a drag that alters another property fails too.
 */
#include "Annotations/canvas/interaction/ResizeTextTransformation.h"
#include "Annotations/canvas/interaction/ResizeTransformationFactory.h"
#include "Annotations/canvas/text/FontsLayoutHelper.h"
#include "Annotations/model/TextLayoutHelper.h"
#include "Annotations/tests/model/TestFonts.h"
#include "Annotations/tests/canvas/CanvasTestPrinters.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orvel {
namespace {

const QString fontName = QStringLiteral("DejaVuSans-Bold");

// The text of the examples: in the box (100, 100, 200, 40), at 30 points.
Text exampleText(const QString& string = QStringLiteral("Hello wide world"))
{
    TextParams style;
    style.fontName = fontName;
    style.fontSize = 30;
    style.foregroundColor = ModelColors::green;
    // The z position, outline and colour play no part in resizing; they are here so that the
    // comparison of whole texts notices a drag that loses them.
    return {.id = QStringLiteral("T"),
            .zPosition = 12,
            .style = style,
            .legibilityEffectEnabled = true,
            .text = string,
            .origin = {100, 100},
            .to = {300, 140}};
}

// The height the text needs at its own font size once wrapped at the given width. The text's box
// is not used, so widths it does not have can be asked for.
double heightAt(const Text& text, double width)
{
    return TextLayoutHelper::fittingHeight(text.text, text.style.attributes(), width);
}

// The text with only its box and font size changed.
Text withBoxAndSize(const Text& text, const QRectF& box, double fontSize)
{
    Text expected = text;
    expected.setFrame(box);
    expected.style.fontSize = fontSize;
    return expected;
}

class TextResizeTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp() keeps the test body from running, so nothing is measured without
    // the test fonts.
    void SetUp() override { ASSERT_TRUE(testing::loadTestFonts()); }

    ResizeTransformationFactory factory;

    Text dragged(const Text& text, TextKnobType knob, const QPointF& delta)
    {
        // Announced anew for each drag, so one factory can serve many rows: delta is the whole
        // distance from the text given here, not from an earlier result.
        factory.resizingStarted(text, knob, {});
        return *factory.resizedAnnotation(text, knob, delta).as<Text>();
    }
};

TEST_F(TextResizeTest, ASideKnobChangesTheWidthAndTheTextWrapsToItsHeight)
{
    const Text text = exampleText();
    const double narrowHeight = heightAt(text, 50);
    // At width 50 the words are set at 40 and each needs a line of its own.
    ASSERT_GT(narrowHeight, 2 * heightAt(text, 1000));
    ASSERT_EQ(narrowHeight, std::ceil(narrowHeight));

    // The box starts 200 wide. At the right, -150 leaves 50, the least width allowed; -160 would
    // leave 40, and the drag is refused whole instead of stopping at 50. The left knob keeps the
    // right side at 300: +30 gives x = 130 and width 170, while +151 would leave 49 and is
    // refused.
    const struct {
        const char* name;
        TextKnobType knob;
        double dx;
        QRectF box;
    } cases[] = {
        {"RightToBelowTheMinimumWidth", TextKnobType::resizeRight, -160, {100, 100, 200, 40}},
        {"RightToTheMinimumWidth", TextKnobType::resizeRight, -150, {100, 100, 50, narrowHeight}},
        {"LeftInwards", TextKnobType::resizeLeft, 30, {130, 100, 170, heightAt(text, 170)}},
        {"LeftOutwards", TextKnobType::resizeLeft, -100, {0, 100, 300, heightAt(text, 300)}},
        {"LeftToBelowTheMinimumWidth", TextKnobType::resizeLeft, 151, {100, 100, 200, 40}},
        {"RightOutwards", TextKnobType::resizeRight, 60, {100, 100, 260, heightAt(text, 260)}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // The 999 points of vertical movement must have no effect on a side knob.
        EXPECT_EQ(dragged(text, row.knob, {row.dx, 999}), withBoxAndSize(text, row.box, 30));
    }
}

TEST_F(TextResizeTest, ASideKnobFitsEvenATallerBoxToTheWrappedText)
{
    Text tall = exampleText();
    tall.to = {300, 400};
    // The old height of 300 plays no part: the new one comes only from wrapping at 200 - 10 = 190.
    const Text resized = dragged(tall, TextKnobType::resizeRight, {-10, 0});
    EXPECT_EQ(resized.frame(), QRectF(100, 100, 190, heightAt(tall, 190)));
    EXPECT_LT(resized.frame().height(), 100);
}

TEST_F(TextResizeTest, TheBottomKnobChangesTheHeightAndRefitsTheFont)
{
    const Text text = exampleText();
    // The font is fitted into 160 of the box's 200 points of width; 15 is the height that a drag
    // of -25 leaves of 40.
    const QSizeF lowFit(160, 15);
    const double lowSize = *FontsLayoutHelper::nextFittingFontSize(text.text, fontName, lowFit, false, 30);
    ASSERT_LT(lowSize, 30);

    // From a height of 40, -30 leaves 10, the least allowed. -35 would leave 5, so the text stays
    // as it was.
    const struct {
        const char* name;
        double dy;
        Text expected;
    } cases[] = {
        {"BelowTheMinimumHeight", -35, text},
        {"ToTheMinimumHeight", -30, withBoxAndSize(text, {100, 100, 200, 10},
                                                 FontsLayoutHelper::largestFittingFontSize(text.text, fontName,
                                                                                           {160, 10}))},
        {"Lower", -25, withBoxAndSize(text, {100, 100, 200, 15}, lowSize)},
        // Much taller: the font grows by two points a step, not at once.
        {"MuchTaller", 200, withBoxAndSize(text, {100, 100, 200, 240}, 32)},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(dragged(text, TextKnobType::bottomScale, {999, row.dy}), row.expected);
    }
}

TEST_F(TextResizeTest, GrowingFromATooLargeFontFallsBackToTheLargestThatFits)
{
    // At 30 the text does not fit 160 wide and 45 high in one line and
    // wrapping makes it taller: no size from 32 down to 30 fits.
    Text text = exampleText(QStringLiteral("Hello wide world again"));
    const QSizeF fit(160, 45);
    // The box grows from 40 to 45, so a larger font is looked for first. None is found, which
    // makes sure that the drag below takes the fallback.
    ASSERT_FALSE(FontsLayoutHelper::nextFittingFontSize(text.text, fontName, fit, true, 30));
    const Text scaled = dragged(text, TextKnobType::bottomScale, {0, 5});
    EXPECT_EQ(scaled, withBoxAndSize(text, {100, 100, 200, 45},
                                     FontsLayoutHelper::largestFittingFontSize(text.text, fontName, fit)));
    EXPECT_LT(*scaled.style.fontSize, 30);
}

TEST_F(TextResizeTest, ABoxTooNarrowToFitAFontKeepsItsFont)
{
    // The font gets 40 points less than the box's width, so these boxes leave it 0 and -10. With
    // no room to fit into, the height still follows the knob, 40 + 20 = 60 or 40 - 20 = 20, and
    // the size stays 30.
    for (const double width : {40.0, 30.0}) {
        SCOPED_TRACE(width);
        Text narrow = exampleText();
        narrow.to = {100 + width, 140};
        EXPECT_EQ(dragged(narrow, TextKnobType::bottomScale, {0, 20}),
                  withBoxAndSize(narrow, {100, 100, width, 60}, 30));
        EXPECT_EQ(dragged(narrow, TextKnobType::bottomScale, {0, -20}),
                  withBoxAndSize(narrow, {100, 100, width, 20}, 30));
    }
}

TEST_F(TextResizeTest, AtReleaseATallerBoxIsCutToItsText)
{
    Text tall = exampleText(QStringLiteral("Short"));
    tall.to = {300, 220};
    const double needed = heightAt(tall, 200);
    ASSERT_LT(needed, 120);

    // A result is returned only if the box has to be cut; an empty one means that the text stays
    // as it is. Here the box is 120 high and is cut to needed, with its width and font kept.
    const std::optional<Text> fitted = ResizeTextTransformation::fittedToTextHeight(tall);
    ASSERT_TRUE(fitted);
    EXPECT_EQ(*fitted, withBoxAndSize(tall, {100, 100, 200, needed}, 30));
    // A box exactly as high as its text, or lower, is left alone.
    EXPECT_FALSE(ResizeTextTransformation::fittedToTextHeight(*fitted));
    Text low = tall;
    // Five points less than the text needs: the box is not raised to fit.
    low.to = {300, 100 + needed - 5};
    EXPECT_FALSE(ResizeTextTransformation::fittedToTextHeight(low));
}

} // namespace
} // namespace orvel
