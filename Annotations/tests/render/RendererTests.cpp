/*
 * Drives a Renderer against a RecordingCanvas and compares the recorded calls, in order, with the
 * expected lines. A model passed to render, updateSelection or the text editing methods is turned
 * into canvas calls, and the tests pin down which calls, in what order and with which values.
 * Paths and styles are compared with what PathFactory and FigureStyleFactory return for the same
 * model, so these tests cover the hand-over and not the geometry. Loops over several cases clear
 * the recording first, because one canvas serves the whole test.
 */
#include "Annotations/render/paths/PathFactory.h"
#include "Annotations/render/renderer/Renderer.h"
#include "Annotations/render/styles/FigureStyleFactory.h"
#include "Annotations/tests/render/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <memory>

namespace orvel {
namespace {

using testing::RecordingCanvas;

// A text in the box (100, 100)-(300, 150); its decorations are "T_0" to
// "T_2" (knobs), "T_10" (border), "T_20" (legibility), "T_30" (emoji).
Text note(bool displayEmojiPicker = false)
{
    // The id prefixes every decoration id in the expected lines, so changing it means changing
    // those strings too.
    return Text{.id = "T", .text = "Note", .origin = {100, 100}, .to = {300, 150},
                .displayEmojiPicker = displayEmojiPicker};
}

// The third value is the z position and differs for arrow, pen, number and rect, so a mixed-up z
// shows in the recorded line.
const Arrow arrow{"A", ModelColors::green, 2, 5, {10, 10}, {80, 80}};
const Pen pen{"P", ModelColors::fuschia, 3, {{350, 150}, {355, 240}}, 5};
const Number number{"N", ModelColors::orange, 4, {10, 10}, {40, 70}, 7};

Rect rect(RectModelType type)
{
    // Drawn from the lower x limit's opposite side: the origin has the larger x but the smaller y,
    // so the corners are not in sorted order.
    return Rect{type, "R", ModelColors::yellow, 1, 5, {180, 80}, {100, 100}};
}

class RendererTest : public ::testing::Test {
protected:
    // The renderer gets a plain pointer while the fixture keeps ownership, which lets a test
    // destroy the canvas under a living renderer.
    RendererTest() { renderer.setCanvasView(canvas.get()); }

    // Declared before the renderer so that it exists when the constructor body runs and is
    // destroyed after the renderer, since members go in reverse order.
    std::unique_ptr<RecordingCanvas> canvas = std::make_unique<RecordingCanvas>();
    Renderer renderer;
};

TEST_F(RendererTest, ANewTextIsDrawnThenShowsKnobsThenBorderAndToggleThenItsEmojiButtonOrTakesItAway)
{
    // Both cases share the first three calls. Without the flag the renderer still makes a fourth
    // call, which takes away a button that may be left from an earlier drawing.
    const std::pair<bool, const char*> cases[] = {
        {true, "renderSelectionDrawables(T_30)"},
        {false, "removeSelectionDrawables(T_30)"},
    };
    for (const auto& [displayEmojiPicker, emojiButtonCall] : cases) {
        SCOPED_TRACE(displayEmojiPicker);
        canvas->calls.clear();
        renderer.render(RenderedModel{note(displayEmojiPicker), TextRenderingType::newModel});
        // The knob line is sorted by the recorder, so the order of the knobs is not tested. The
        // border and toggle line keeps its arrival order, so T_10 before T_20 is.
        EXPECT_EQ(canvas->calls, QStringList({
                                     "renderText(T, newModel)",
                                     "renderSelectionDrawables(T_0, T_1, T_2)",
                                     "renderSelectionDrawables(T_10, T_20)",
                                     QString::fromLatin1(emojiButtonCall),
                                 }));
    }
}

TEST_F(RendererTest, OtherTextRequestsOnlyDrawTheTextWithTheirTextHint)
{
    // The last hint is not a text hint, so the canvas receives none, just as when no hint is
    // given. The text asks for the emoji button in each case, yet no decoration call may follow.
    const std::vector<std::pair<std::optional<RenderingType>, QString>> requests{
        {TextRenderingType::resize, "renderText(T, resize)"},
        {TextRenderingType::scale, "renderText(T, scale)"},
        {TextRenderingType::textEditingUpdate, "renderText(T, textEditingUpdate)"},
        {std::nullopt, "renderText(T, none)"},
        {CommonRenderingType::dontRenderSelection, "renderText(T, none)"},
    };
    for (const auto& [renderingType, call] : requests) {
        canvas->calls.clear();
        renderer.render(RenderedModel{note(true), renderingType});
        EXPECT_EQ(canvas->calls, QStringList{call});
    }
}

TEST_F(RendererTest, FiguresAreDrawnWithTheirPathStyleAndZPositionWhateverTheHint)
{
    const std::vector<std::pair<AnnotationModel, QString>> figures{
        {arrow, "renderShape(A, regular, z 2)"},
        {pen, "renderShape(P, regular, z 3)"},
        {rect(RectModelType::regular), "renderShape(R, regular, z 1)"},
        {rect(RectModelType::obfuscate), "renderShape(R, obfuscate, z 1)"},
        {rect(RectModelType::highlight), "renderShape(R, highlight, z 1)"},
    };
    for (const auto& [figure, call] : figures) {
        // Five figures with three hints each make fifteen requests. The hint must change nothing,
        // not even for a hint meant for texts.
        for (const std::optional<RenderingType> hint :
             {std::optional<RenderingType>(), std::optional<RenderingType>(TextRenderingType::textEditingUpdate),
              std::optional<RenderingType>(CommonRenderingType::dontRenderSelection)}) {
            canvas->calls.clear();
            canvas->shapes.clear();
            renderer.render(RenderedModel{figure, hint});
            EXPECT_EQ(canvas->calls, QStringList{call});
            // An ASSERT, since the next lines read the first element.
            ASSERT_EQ(canvas->shapes.size(), 1u);
            EXPECT_EQ(canvas->shapes[0].path, *PathFactory::path(figure));
            EXPECT_EQ(canvas->shapes[0].style, *FigureStyleFactory::style(figure));
        }
    }
}

TEST_F(RendererTest, ANumberIsDrawnAsABadgeWithDigitsSixTenthsOfItsHeight)
{
    // The badge spans y from 10 to 70, a height of 60, and 0.6 * 60 gives the font size 36. Its
    // width of 30 plays no part.
    renderer.render(RenderedModel{number, std::nullopt});
    EXPECT_EQ(canvas->calls, QStringList{"renderNumber(N, 7, font 36)"});
    ASSERT_EQ(canvas->numbers.size(), 1u);
    const NumberShape& badge = canvas->numbers[0].first;
    EXPECT_EQ(badge.path, *PathFactory::path(number));
    EXPECT_EQ(badge.style, *FigureStyleFactory::style(number));
    EXPECT_EQ(badge.zPosition, 4);
    EXPECT_DOUBLE_EQ(canvas->numbers[0].second, 36);
}

TEST_F(RendererTest, RenderingAListDrawsEachModelInOrderAsAnOrdinaryRequest)
{
    // The text wants an emoji button but gets only its drawing call, with no hint: drawing a list
    // does not bring up decorations.
    renderer.render(std::vector<AnnotationModel>{note(true), arrow, number, pen});
    EXPECT_EQ(canvas->calls, QStringList({"renderText(T, none)", "renderShape(A, regular, z 2)",
                                          "renderNumber(N, 7, font 36)", "renderShape(P, regular, z 3)"}));
}

TEST_F(RendererTest, SelectingShowsTheKnobsOfFiguresAndTheDashOfAPen)
{
    // An arrow has a knob for each end, rectangles and badges have four. A pen has no knobs and is
    // marked by its dash alone.
    const std::vector<std::pair<AnnotationModel, QString>> selections{
        {arrow, "renderSelectionDrawables(A_0, A_1)"},
        {rect(RectModelType::obfuscate), "renderSelectionDrawables(R_0, R_1, R_2, R_3)"},
        {number, "renderSelectionDrawables(N_0, N_1, N_2, N_3)"},
        {pen, "updateDashAnimation(P, add)"},
    };
    for (const auto& [model, call] : selections) {
        canvas->calls.clear();
        renderer.updateSelection(model, true);
        EXPECT_EQ(canvas->calls, QStringList{call});
    }
    // The loop selects just one pen, so one dash must have been stored across all four cases.
    ASSERT_EQ(canvas->dashes.size(), 1u);
    EXPECT_EQ(canvas->dashes[0], PenSelectionDash::make(pen));
}

TEST_F(RendererTest, DeselectingClearsEverySelectionDrawableButAPenOnlyLosesItsDash)
{
    // Deselecting renders an empty list instead of naming the drawables to remove, so the caller
    // need not know which ones were shown. The pen's dash is managed by id and is removed on its
    // own.
    const std::vector<std::pair<AnnotationModel, QString>> deselections{
        {arrow, "renderSelectionDrawables()"},
        {rect(RectModelType::regular), "renderSelectionDrawables()"},
        {number, "renderSelectionDrawables()"},
        {note(true), "renderSelectionDrawables()"},
        {pen, "updateDashAnimation(P, remove)"},
    };
    for (const auto& [model, call] : deselections) {
        canvas->calls.clear();
        renderer.updateSelection(model, false);
        EXPECT_EQ(canvas->calls, QStringList{call});
    }
}

TEST_F(RendererTest, SelectingATextSendsItsDecorationsWithTheirValues)
{
    Text selected = note(true);
    selected.legibilityEffectEnabled = true;
    renderer.updateSelection(selected, true);

    // Three lists arrive in the order knobs, border with toggle, emoji button; the indexes below
    // rely on that order.
    ASSERT_EQ(canvas->renderedSelections.size(), 3u);
    const std::vector<Selection>& borderAndToggle = canvas->renderedSelections[1];
    ASSERT_EQ(borderAndToggle.size(), 2u);
    // The text box is 200 by 50 at (100, 100). Growing it by 5 at the sides and 10 above and below
    // gives left 95, top 90, width 210 and height 70.
    EXPECT_EQ(std::get<Border>(borderAndToggle[0]).path.boundingRect(), QRectF(95, 90, 210, 70));
    EXPECT_TRUE(std::get<LegibilityControl>(borderAndToggle[1]).isEnabled);
    // The button's frame starts 23 right of the text's left edge and 14 below its bottom edge at
    // 150.
    EXPECT_EQ(std::get<EmojiControl>(canvas->renderedSelections[2][0]).frameRect, QRectF(123, 164, 23, 23));
    // The control that can be asked for must equal the one drawn, so that both agree on where the
    // button is.
    EXPECT_EQ(renderer.emojiControl(selected), std::get<EmojiControl>(canvas->renderedSelections[2][0]));
}

TEST_F(RendererTest, TextEditingShowsTheEmojiButtonWhenAskedAndTakesItAwayAtTheEnd)
{
    // Without this the canvas would refuse the request and there would be no publisher to
    // subscribe to.
    canvas->setEditableTextId("T");
    // The note itself has its emoji flag off, so it is the second argument that brings up the
    // button.
    std::optional<Publisher<QString>> changes = renderer.beginTextEditing(note(), true);
    ASSERT_TRUE(changes.has_value());
    QStringList received;
    Cancellable subscription = changes->sink([&received](const QString& text) { received.append(text); });
    canvas->textChanges().send("Notes");
    EXPECT_EQ(received, QStringList{"Notes"});

    renderer.endTextEditing(note());
    // With false no emoji call is made at all, neither to show nor to remove. The expected list
    // also fixes the order: the button is shown before editing begins and removed after it ends.
    renderer.beginTextEditing(note(), false);
    EXPECT_EQ(canvas->calls, QStringList({"renderSelectionDrawables(T_30)", "beginTextEditing(T)",
                                          "endTextEditing(T)", "removeSelectionDrawables(T_30)",
                                          "beginTextEditing(T)"}));
}

TEST_F(RendererTest, TheRemainingOperationsPassStraightToTheCanvas)
{
    canvas->setBounds(QRectF(0, 0, 640, 480));
    renderer.setCursor(CanvasCursor::scale);
    renderer.showEmojiPicker("T");
    renderer.updateObfuscation(QColor(Qt::black));
    renderer.updateObfuscation(QImage(4, 4, QImage::Format_RGB32));
    renderer.removeDrawable("R");
    renderer.removeAll();

    // Reading the bounds leaves no line in calls, so they are compared on their own.
    EXPECT_EQ(renderer.canvasBounds(), QRectF(0, 0, 640, 480));
    EXPECT_EQ(canvas->calls, QStringList({"setCursor(scale)", "showEmojiPicker(T)", "updateObfuscation(color #000000)",
                                          "updateObfuscation(image)", "removeDrawable(R)", "removeAllDrawables()"}));
}

TEST_F(RendererTest, OnceTheCanvasIsGoneEveryOperationDoesNothing)
{
    // Nobody tells the renderer that the canvas was destroyed, so it has to notice by itself.
    // Operations with a result must then return an unset optional, and the others must simply
    // return.
    canvas.reset();

    EXPECT_EQ(renderer.canvasView(), nullptr);
    renderer.render(RenderedModel{note(true), TextRenderingType::newModel});
    renderer.render(std::vector<AnnotationModel>{arrow, number, pen});
    renderer.updateSelection(arrow, true);
    renderer.updateSelection(pen, false);
    renderer.endTextEditing(note());
    renderer.setCursor(CanvasCursor::move);
    renderer.removeAll();
    EXPECT_FALSE(renderer.beginTextEditing(note(), true).has_value());
    EXPECT_FALSE(renderer.canvasBounds().has_value());
}

} // namespace
} // namespace orvel
