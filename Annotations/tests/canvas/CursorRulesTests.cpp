/*
 * Checks two sets of pure functions with no canvas or window: the rules that pick a cursor from an
 * annotation, a knob and a point, and the lookup that ties a control to the selected text. The
 * tables share one text and one arrow with the same corners, so a differing answer comes from the
 * kind of annotation and not from its place.
 */
#include "Annotations/canvas/interaction/CanvasCursorRules.h"
#include "Annotations/canvas/interaction/TextControlTarget.h"
#include "Annotations/tests/canvas/CanvasTestPrinters.h"

#include <gtest/gtest.h>

#include <optional>

namespace orvel {
namespace {

// Box (100, 100, 200, 40): knobs centred on (95, 120) and (305, 120), the
// bottom one on (200, 150).
const Text selectedText{.id = QStringLiteral("T"), .origin = {100, 100}, .to = {300, 140}};
const Arrow selectedArrow{QStringLiteral("A"), ModelColors::orange, 0, 5, {100, 100}, {300, 140}};

TEST(CursorRulesTest, HoveringOverASelectedTextShowsWhatAPressThereWouldDo)
{
    // Points sit off the knob centres on purpose: (205, 155) is 5 right and 5 below the bottom
    // knob's centre and still scales. The margin point is 8 above the box, where a press moves the
    // text, but not while it is edited.
    const struct {
        const char* name;
        QPointF point;
        bool editing;
        CanvasCursor cursor;
    } cases[] = {
        {"InsideTheBox", {200, 120}, false, CanvasCursor::move},
        {"InTheMarginAbove", {200, 92}, false, CanvasCursor::move},
        {"OnTheBottomKnob", {205, 155}, false, CanvasCursor::scale},
        {"OnTheLeftKnob", {91, 124}, false, CanvasCursor::resize},
        {"OnTheRightKnob", {309, 116}, false, CanvasCursor::resize},
        {"FarAway", {600, 400}, false, CanvasCursor::arrow},
        {"EditingInsideTheBox", {200, 120}, true, CanvasCursor::text},
        {"EditingInTheMarginAbove", {200, 92}, true, CanvasCursor::arrow},
        {"EditingOnTheBottomKnob", {200, 150}, true, CanvasCursor::scale},
        {"EditingOnTheRightKnob", {305, 120}, true, CanvasCursor::resize},
        {"EditingFarAway", {600, 400}, true, CanvasCursor::arrow},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CanvasCursorRules::hoverCursor(selectedText, row.editing, row.point), row.cursor);
    }
}

TEST(CursorRulesTest, FiguresNeverChangeTheCursorByHoveringOrMoving)
{
    // The first two points lie inside the arrow's box and on its start, so nullopt there comes
    // from the arrow being a figure, not from a miss.
    for (const QPointF point : {QPointF(200, 120), QPointF(100, 100), QPointF(600, 400)})
        EXPECT_EQ(CanvasCursorRules::hoverCursor(selectedArrow, false, point), std::nullopt);
    EXPECT_EQ(CanvasCursorRules::moveCursor(selectedArrow), std::nullopt);
    EXPECT_EQ(CanvasCursorRules::moveCursor(selectedText), CanvasCursor::move);
}

TEST(CursorRulesTest, ResizingShowsTheTextKnobsCursorAndTheArrowForAnyOtherKnob)
{
    const struct {
        KnobType knob;
        CanvasCursor cursor;
    } cases[] = {
        {TextKnobType::bottomScale, CanvasCursor::scale}, {TextKnobType::resizeLeft, CanvasCursor::resize},
        {TextKnobType::resizeRight, CanvasCursor::resize}, {RectKnobType::topLeft, CanvasCursor::arrow},
        {ArrowKnobType::to, CanvasCursor::arrow},
    };
    // A knob is a variant, so a failure names the alternative by its index.
    for (const auto& row : cases)
        EXPECT_EQ(CanvasCursorRules::resizeCursor(row.knob), row.cursor) << row.knob.index();
}

TEST(TextControlTargetTest, AControlActsOnlyOnTheSelectedTextItBelongsTo)
{
    EXPECT_EQ(controlledText(AnnotationModel(selectedText), QStringLiteral("T")), selectedText);
    EXPECT_EQ(controlledText(AnnotationModel(selectedText), QStringLiteral("U")), std::nullopt);
    // The id matches here; the arrow is refused for not being a text.
    EXPECT_EQ(controlledText(AnnotationModel(selectedArrow), QStringLiteral("A")), std::nullopt);
    EXPECT_EQ(controlledText(std::nullopt, QStringLiteral("T")), std::nullopt);
}

} // namespace
} // namespace orvel
