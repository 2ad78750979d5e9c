/*
 * Drives the canvas's input handler with clicks, drags and typed strings, and checks what becomes
 * of a text while it is typed, moved, resized or scaled. Typed strings enter through the canvas's
 * textChanges(); the text being typed is then seen as the selection, and typing leaves the stored
 * annotations alone until the edit ends. The fixture's canvas records the calls made to it as
 * strings, which the tests search. Changes of one main turn share an undo step, so tests that need
 * separate steps finish the turn in between.
 */
#include "Annotations/canvas/AnnotationsCanvasFactory.h"
#include "Annotations/model/TextLayoutHelper.h"
#include "Annotations/tests/canvas/CanvasFixture.h"

#include <QtGlobal>

#include <functional>
#include <string>

namespace orvel {
namespace {

using testing::finishMainTurn;

// Expected sizes are measured with the layout helper and the style in force, so that no font
// metrics are written into the tests.
class TextEditingTest : public testing::CanvasFixture {
protected:
    TextAttributes attributes() { return handler().textAnnotationsManager().textStyle().attributes(); }

    // Uses the style current at the time of the call, so a change of style between placing a text
    // and comparing it would shift the expected size.
    QSizeF natural(const QString& string) { return TextLayoutHelper::textFrame(string, attributes(), true); }

    // Clicks with the text tool on empty canvas: a new text opens for typing.
    Text placeText(const QPointF& point)
    {
        // The tool has to be chosen before the click. The Text returned below is a copy taken at
        // that moment: later typing does not show in it, and tests read selected() again for that.
        useTool(CanvasItemType::text);
        click(point);
        EXPECT_TRUE(handler().isTextEditing());
        return *selected()->as<Text>();
    }

    // Takes the whole string as it stands after the key, not the letters added: typing "!" after
    // "Hello" is sent as "Hello!".
    void type(const QString& string) { canvas->textChanges().send(string); }

    // A text stored in the test font at (100, 100).
    Text storedText(const QString& string)
    {
        Text text{.id = "T",
                  .style = handler().textAnnotationsManager().textStyle(),
                  .text = string,
                  .origin = {100, 100}};
        // The box gets the string's natural size, which puts the point (110, 110) that the tests
        // click inside it.
        const QSizeF size = natural(string);
        text.to = {100 + size.width(), 100 + size.height()};
        // Passing false keeps this out of the history, so a test that undoes its own change finds
        // this text still stored.
        manager->update(text, false);
        return text;
    }
};

TEST_F(TextEditingTest, ANewTextIsOneLetterAWideAndOneLineHighInTheCurrentColour)
{
    // Sent before the click, because a new text takes the colour that is current when it is
    // placed.
    manager->createColorSubject().send(ModelColors::violet);
    const Text text = placeText({100, 50});
    const QSizeF letter = natural(QStringLiteral("a"));
    EXPECT_EQ(text.origin, (AnnotationPoint{100, 50}));
    EXPECT_EQ(text.to, (AnnotationPoint{100 + letter.width(), 50 + letter.height()}));
    EXPECT_TRUE(text.text.isEmpty());
    EXPECT_FALSE(text.legibilityEffectEnabled);
    EXPECT_EQ(text.color(), ModelColors::violet);
    EXPECT_TRUE(stored().empty()) << "a new text is stored only with what is typed";
    EXPECT_TRUE(canvas->calls.contains(QStringLiteral("beginTextEditing(%1)").arg(text.id)));
}

TEST_F(TextEditingTest, TypedTextIsStoredByTheNextClickAsOneUndoStep)
{
    const Text placed = placeText({50, 50});
    type(QStringLiteral("Hi"));
    ASSERT_TRUE(manager->selectedModel().value());
    // The typed version is published through the selection, marked as an update from typing, while
    // the store stays empty.
    EXPECT_EQ(manager->selectedModel().value()->renderingType, RenderingType(TextRenderingType::textEditingUpdate));
    EXPECT_EQ(selected()->as<Text>()->text, "Hi");
    EXPECT_TRUE(stored().empty());

    // This point lies well outside the short text at (50, 50), so the click ends the edit. The
    // text tool is still chosen, yet no second text is placed.
    click({300, 250});
    const std::vector<Text> texts = storedOf<Text>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].id, placed.id);
    EXPECT_EQ(texts[0].text, "Hi");
    EXPECT_FALSE(texts[0].displayEmojiPicker);
    EXPECT_FALSE(selected()) << "the click that ends a new text neither selects nor creates";
    EXPECT_FALSE(handler().isTextEditing());
    EXPECT_TRUE(canvas->calls.contains(QStringLiteral("endTextEditing(%1)").arg(placed.id)));

    undo();
    EXPECT_TRUE(stored().empty());
    // One undo empties the history: placing, typing and ending left a single step between them.
    EXPECT_FALSE(history->canUndo());
}

TEST_F(TextEditingTest, ABlankNewTextVanishesWithoutAnUndoStep)
{
    const Text placed = placeText({50, 50});
    // Spaces and a line break count as blank, just as an empty string does.
    type(QStringLiteral(" \n "));
    click({300, 250});
    EXPECT_TRUE(stored().empty());
    // The text was on the canvas while it was typed, so it has to be taken off there even though
    // it was never stored.
    EXPECT_TRUE(canvas->calls.contains(QStringLiteral("removeDrawable(%1)").arg(placed.id)));
    EXPECT_FALSE(handler().isTextEditing());
    finishMainTurn();
    EXPECT_FALSE(history->canUndo());
}

TEST_F(TextEditingTest, AStoredTextTypedDownToBlankIsRemovedWithOneUndoStep)
{
    const Text text = storedText(QStringLiteral("Hello"));
    click({110, 110});
    EXPECT_FALSE(handler().isTextEditing()) << "a click on an unselected text only selects it";
    click({110, 110});
    ASSERT_TRUE(handler().isTextEditing()) << "a second click on the selected text opens it";
    // An empty string stands for every letter deleted.
    type(QString());
    click({350, 280});
    EXPECT_TRUE(stored().empty());

    undo();
    // The undo restores the text as it was stored before the edit, with "Hello" and its old box,
    // not the blank version.
    EXPECT_EQ(storedOf<Text>(), std::vector<Text>{text});
}

TEST_F(TextEditingTest, EndingTheEditWithoutAClickKeepsANewTextAndAStoredTextsChanges)
{
    const Text placed = placeText({50, 50});
    type(QStringLiteral("Hi"));
    handler().endTextEditing();
    EXPECT_FALSE(handler().isTextEditing());
    ASSERT_EQ(storedOf<Text>().size(), 1u);
    EXPECT_EQ(storedOf<Text>()[0].text, "Hi");
    EXPECT_TRUE(canvas->calls.contains(QStringLiteral("endTextEditing(%1)").arg(placed.id)));
    // Closes the step that stored "Hi". Without it, the undo at the end would take that step back
    // together with the change to "Ho".
    finishMainTurn();

    click({60, 60});
    click({60, 60});
    ASSERT_TRUE(handler().isTextEditing()) << "the stored text opened again";
    type(QStringLiteral("Ho"));
    handler().endTextEditing();
    EXPECT_FALSE(handler().isTextEditing());
    EXPECT_EQ(storedOf<Text>()[0].text, "Ho");
    undo();
    ASSERT_EQ(storedOf<Text>().size(), 1u);
    EXPECT_EQ(storedOf<Text>()[0].text, "Hi") << "the change is one undo step";
}

// A host's undo or redo (a button, or the keys typed into the text) while a
// stored text is typed into: the edit ends and is one step of the history.
TEST_F(TextEditingTest, AHistoryStepWhileAStoredTextIsTypedIntoTakesTheEditAsOneStep)
{
    // Steps are taken through the parts and not through history directly, because an open edit has
    // to be ended and registered before the history moves.
    const AnnotationsManagingParts parts{manager, history, nullptr, nullptr};
    storedText(QStringLiteral("Hello"));
    click({110, 110});
    click({110, 110});
    ASSERT_TRUE(handler().isTextEditing());
    type(QStringLiteral("Hello!"));
    finishMainTurn();

    parts.step(HistoryStep::redo);
    EXPECT_TRUE(handler().isTextEditing()) << "a changed text leaves nothing to redo: the typing goes on";
    EXPECT_EQ(storedOf<Text>()[0].text, "Hello");

    // The edit ends first and registers "Hello!" as one step, and that step is then taken back.
    // The store shows "Hello" again and "Hello!" is left to redo.
    parts.step(HistoryStep::undo);
    EXPECT_FALSE(handler().isTextEditing());
    ASSERT_EQ(storedOf<Text>().size(), 1u);
    EXPECT_EQ(storedOf<Text>()[0].text, "Hello") << "the whole edit was one step";
    finishMainTurn();

    click({110, 110});
    click({110, 110});
    ASSERT_TRUE(handler().isTextEditing()) << "opened again, unchanged";
    // Ending an unchanged edit registers nothing. A registration here would drop the redo step,
    // and "Hello!" could not come back.
    parts.step(HistoryStep::redo);
    EXPECT_FALSE(handler().isTextEditing());
    EXPECT_EQ(storedOf<Text>()[0].text, "Hello!");
}

TEST_F(TextEditingTest, ClearingTheCanvasEndsTheTextBeingTypedForGood)
{
    // Both kinds of edit are tried, since a new text is not in the store yet while a reopened one
    // is there to be removed.
    for (const bool newText : {true, false}) {
        SCOPED_TRACE(newText ? "new text" : "stored text");
        if (newText) {
            placeText({50, 50});
        } else {
            storedText(QStringLiteral("Hello"));
            click({110, 110});
            click({110, 110});
        }
        ASSERT_TRUE(handler().isTextEditing());
        type(QStringLiteral("Typed"));
        manager->removeAll();
        EXPECT_FALSE(handler().isTextEditing());
        // A string that arrives after the edit has ended must neither open it again nor store
        // anything.
        type(QStringLiteral("Typed on"));
        // With no tool chosen the click cannot place a text, so one found afterwards could only
        // come from the cleared edit.
        useTool(std::nullopt);
        click({300, 250});
        finishMainTurn();
        EXPECT_TRUE(stored().empty());
        EXPECT_FALSE(selected());
    }
}

// The canvas grows or shrinks with its window while a text is typed: the
// text is scaled with the stored annotations and stays open, its typing view
// keeps what was typed (it is only given the new frame and font), and the
// keys that follow go on from there. Clearing the canvas, or drawing the
// stored version over the typed one, lost the typing.
TEST_F(TextEditingTest, ATextBeingTypedIsScaledWithTheCanvasAndTheTypingGoesOn)
{
    // The cases differ in what the store holds during the typing: nothing, only an arrow, or an
    // earlier version of the text itself.
    const struct Case {
        const char* what;
        bool reopened;
        bool besideAShape;
    } cases[] = {
        {"new text on an empty canvas", false, false},
        {"new text beside a shape", false, true},
        {"stored text opened again", true, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        // The previous case left the canvas at 200 x 150, so each one builds its own and begins
        // again at 400 x 300.
        buildCanvas();
        reportSize({400, 300});
        if (row.besideAShape)
            manager->add({Arrow{"A", ModelColors::orange, 1, 5, {300, 200}, {380, 280}}});
        QString typed = QStringLiteral("Typed");
        if (row.reopened) {
            storedText(QStringLiteral("Hello"));
            click({110, 110});
            click({110, 110});
            // The whole string is sent, so the letters already there have to be part of it: typed
            // becomes "Hello Typed".
            typed.prepend(QStringLiteral("Hello "));
        } else {
            placeText({100, 100});
        }
        ASSERT_TRUE(handler().isTextEditing());
        type(typed);
        const QString id = handler().textAnnotationsManager().editingText()->id;

        // From here on only the calls caused by the change of size are looked at.
        canvas->calls.clear();
        // Both sides are halved, so the factor is one half: the origin (100, 100) becomes (50,
        // 50), and the font is then set at 15.
        reportSize({200, 150});
        ASSERT_TRUE(handler().isTextEditing());
        EXPECT_FALSE(canvas->calls.contains(QStringLiteral("removeAllDrawables()")));
        EXPECT_FALSE(canvas->calls.contains(QStringLiteral("endTextEditing(%1)").arg(id)));
        const QStringList drawn = canvas->calls.filter(QStringLiteral("renderText(%1,").arg(id));
        ASSERT_FALSE(drawn.isEmpty());
        for (const QString& call : drawn)
            EXPECT_EQ(call, QStringLiteral("renderText(%1, scale)").arg(id)) << "the typing view keeps its string";
        const Text scaled = *handler().textAnnotationsManager().editingText();
        EXPECT_EQ(scaled.text, typed);
        EXPECT_EQ(scaled.style.fontSize, 15);
        EXPECT_EQ(scaled.origin, (AnnotationPoint{50, 50}));

        // Typing goes on from the full string, and the edit must take it at the new scale without
        // going back to the old origin or font size.
        type(typed + QStringLiteral(" on"));
        // Inside the 200 x 150 canvas but above the scaled text, which starts at y = 50, so this
        // click ends the edit.
        click({190, 10});
        EXPECT_FALSE(handler().isTextEditing());
        const std::vector<Text> texts = storedOf<Text>();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, typed + QStringLiteral(" on"));
        EXPECT_EQ(texts[0].style.fontSize, 15);
        EXPECT_EQ(texts[0].origin, (AnnotationPoint{50, 50}));
        EXPECT_EQ(storedOf<Arrow>().size(), row.besideAShape ? 1u : 0u);
        manager->removeAll();
    }
}

TEST_F(TextEditingTest, ADragOfATextKnobIsPublishedWithItsHintAndStoredOnceAtTheRelease)
{
    // press is a fraction of the grown box: {1, 0.5} is the middle of its right side and {0.5, 1}
    // the middle of its bottom. delta is the whole drag in points.
    const struct Case {
        const char* knob;
        QPointF press;
        QPointF delta;
        TextRenderingType hint;
        const char* cursor;
    } cases[] = {
        {"right side", {1, 0.5}, {-40, 0}, TextRenderingType::resize, "setCursor(resize)"},
        {"bottom", {0.5, 1}, {0, 30}, TextRenderingType::scale, "setCursor(scale)"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.knob);
        // Each case stores its text under the same id "T", so the one before is removed first.
        manager->removeAll();
        const Text text = storedText(QStringLiteral("Hello wide world"));
        manager->select(text);
        // The knobs sit on the text's box grown by 5 at the sides and 10 below.
        const QRectF box = text.frame().adjusted(-5, -10, 5, 10);
        const QPointF knob(box.left() + box.width() * row.press.x(), box.top() + box.height() * row.press.y());
        canvas->calls.clear();
        handler().mouseDown(knob);
        // The drag comes in two moves, to half and then to the full distance, as a real one comes
        // in several.
        handler().mouseDragged(knob + row.delta / 2);
        handler().mouseDragged(knob + row.delta);
        EXPECT_EQ(manager->selectedModel().value()->renderingType, RenderingType(row.hint));
        EXPECT_TRUE(canvas->calls.contains(row.cursor));
        // The store still holds the old text: the drag shows only in the selected model until
        // mouseUp() stores the result.
        EXPECT_EQ(storedOf<Text>(), std::vector<Text>{text});
        handler().mouseUp();
        ASSERT_EQ(storedOf<Text>().size(), 1u);
        EXPECT_NE(storedOf<Text>()[0], text);
        EXPECT_EQ(storedOf<Text>()[0].text, text.text);

        undo();
        EXPECT_EQ(storedOf<Text>(), std::vector<Text>{text});
        EXPECT_FALSE(history->canUndo());
    }
}

TEST_F(TextEditingTest, MovingTheSelectedTextDoesNotOpenTheNextTextClickedForTyping)
{
    const Text text = storedText(QStringLiteral("Hello"));
    // A second text of the same size 100 points lower, so that (110, 110) hits the first and (110,
    // 210) the second.
    Text other = text;
    other.id = "U";
    other.origin.y += 100;
    other.to.y += 100;
    manager->update(other, false);
    manager->select(text);
    // Pressing on the selected text and moving it is not a click on it, so it does not open. The
    // drag must also leave nothing behind that would make the click on "U" count as the second
    // one.
    drag({110, 110}, {{120, 115}});
    EXPECT_FALSE(handler().isTextEditing());
    click({110, 210});
    EXPECT_EQ(selected()->id(), "U");
    EXPECT_FALSE(handler().isTextEditing()) << "a click on a text that was not selected only selects it";
}

TEST_F(TextEditingTest, TypedTextNeverReachesStandardOutputOrTheLog)
{
    // Static because a message handler is a plain function pointer and its lambda can capture
    // nothing. It is cleared because a static list keeps its entries when the test is repeated.
    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) { logged.append(message); });
    ::testing::internal::CaptureStdout();
    placeText({50, 50});
    type(QStringLiteral("my secret words"));
    click({300, 250});
    const std::string output = ::testing::internal::GetCapturedStdout();
    // The earlier handler goes back before the assertions, since a failed ASSERT returns at once
    // and would leave this one installed.
    qInstallMessageHandler(previous);

    // Shows that the words really were typed and stored; otherwise a silent output would prove
    // nothing.
    ASSERT_EQ(storedOf<Text>().size(), 1u);
    EXPECT_EQ(output.find("secret"), std::string::npos) << output;
    EXPECT_FALSE(logged.join('\n').contains("secret")) << logged.join('\n').toStdString();
}

TEST_F(TextEditingTest, TextGrowsRightUntilTenPointsFromTheCanvasEdgeThenWrapsAndGrowsDown)
{
    placeText({100, 50});
    const QString shortString = QStringLiteral("Hello");
    type(shortString);
    Text text = *selected()->as<Text>();
    EXPECT_EQ(text.to, (AnnotationPoint{100 + natural(shortString).width(), 50 + natural(shortString).height()}));

    // Spaces alone measure like the letter a.
    type(QStringLiteral("   "));
    text = *selected()->as<Text>();
    EXPECT_EQ(text.to.x, 100 + natural(QStringLiteral("a")).width());
    type(shortString);

    // Wider than the 290 points that are left before the margin of the 400-point canvas.
    const QString longString = QStringLiteral("Hello there, a line too long");
    // Makes sure of the premise: on one line the string would pass x = 390, the 400 points of the
    // canvas less the margin of 10.
    ASSERT_GT(100 + natural(longString).width(), 390);
    type(longString);
    text = *selected()->as<Text>();
    EXPECT_EQ(text.origin, (AnnotationPoint{100, 50}));
    // The right side stops at the margin. From the origin at 100 that leaves 390 - 100 = 290
    // points for the lines, and the height below follows from this width.
    EXPECT_DOUBLE_EQ(text.to.x, 390);
    EXPECT_DOUBLE_EQ(text.to.y, 50 + TextLayoutHelper::textHeight(longString, attributes(), 290));
    EXPECT_GE(text.to.y - 50, 2 * natural(shortString).height()) << "wrapped";
}

// A long string pasted at once, into a new text or after typed letters, is
// set as the same letters typed one by one: wrapped at the canvas's margin,
// never at the width of what was there before.
TEST_F(TextEditingTest, APastedLineWrapsAtTheMarginAsTypingDoes)
{
    const QString line = QStringLiteral("abcdefghij abcdefghij abcdefghij abcdefghij abcdefghij");
    ASSERT_GT(100 + natural(line).width(), 390);
    const struct Case {
        const char* what;
        QStringList strings;
    } cases[] = {
        {"typed letter by letter", [&] {
             // Builds what the keys would send one after the other: "a", "ab", "abc" and so on up
             // to the whole line.
             QStringList prefixes;
             for (qsizetype length = 1; length <= line.size(); ++length)
                 prefixes << line.left(length);
             return prefixes;
         }()},
        {"pasted into a new text", {line}},
        {"pasted after typed letters", {QStringLiteral("ab"), QStringLiteral("ab") + line}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        // Starting at y = 20 leaves 280 of the canvas's 300 points for the wrapped lines.
        placeText({100, 20});
        for (const QString& string : row.strings)
            type(string);
        const Text text = *selected()->as<Text>();
        EXPECT_DOUBLE_EQ(text.to.x, 390) << "wrapped at the margin";
        const QString last = row.strings.back();
        EXPECT_DOUBLE_EQ(text.to.y - text.origin.y, TextLayoutHelper::textHeight(last, attributes(), 290));
        // A box kept as narrow as the letters before the paste would break the words over many
        // more lines than this.
        EXPECT_LT(text.to.y - text.origin.y, 6 * natural(last).height()) << "whole words on a few lines";
        // Drops the edit instead of ending it with a click, so that the next case starts with no
        // text open.
        handler().abandonTextEditing();
        manager->removeAll();
    }

    // A box that wraps its text (narrowed by a knob) keeps its width as it is typed into.
    Text narrow = storedText(QStringLiteral("abcdefghij abcdefghij"));
    // Makes the box one of its two words wide, with the padding added twice, so the stored text
    // already wraps in it.
    narrow.to.x = 100 + natural(QStringLiteral("abcdefghij")).width() + 2 * TextLayoutHelper::lineFragmentPadding;
    manager->update(narrow, false);
    click({110, 110});
    click({110, 110});
    ASSERT_TRUE(handler().isTextEditing());
    type(line);
    // The margin is not used here: the long line wraps at the box's own width and only the height
    // may change.
    EXPECT_DOUBLE_EQ(selected()->as<Text>()->frame().width(), narrow.frame().width());
}

// The canvas is 400 x 300 points: a text clicked near its bottom or right
// edge starts where its first line fits, and one that grows down past the
// bottom moves up, so that nothing typed is left outside the canvas.
TEST_F(TextEditingTest, TextNearTheCanvasBottomOrRightEdgeStaysOnTheCanvasAsItGrows)
{
    const QSizeF letter = natural(QStringLiteral("a"));
    const Text low = placeText({100, 295});
    // A line starting at 295 would reach below 300, so the text moves up until its bottom is at
    // 300. Its x stays as clicked.
    EXPECT_EQ(low.origin, (AnnotationPoint{100, 300 - letter.height()}));
    EXPECT_EQ(low.to, (AnnotationPoint{100 + letter.width(), 300}));
    // Ends the blank text, so that the next click places a new one; a click during the edit would
    // only end it.
    handler().endTextEditing();

    const Text right = placeText({399, 100});
    // Only one point is left beside x = 399, so the text moves left until its right side is at
    // 400.
    EXPECT_EQ(right.to.x, 400);
    EXPECT_EQ(right.origin.y, 100);
    handler().endTextEditing();

    placeText({100, 240});
    const QString shortString = QStringLiteral("Hello");
    type(shortString);
    const QString longString = QStringLiteral("Hello there, a line too long");
    type(longString);
    const Text grown = *selected()->as<Text>();
    const double height = TextLayoutHelper::textHeight(longString, attributes(), 290);
    ASSERT_GT(240 + height, 300) << "the wrapped text would reach past the bottom";
    // The wrapped text is lower than the whole canvas, so moving it up is enough to fit it in.
    ASSERT_LT(height, 300);
    EXPECT_DOUBLE_EQ(grown.to.y, 300);
    // Growth past the bottom holds the lower side at 300 and moves the upper one: the origin
    // leaves y = 240 although nobody dragged the text.
    EXPECT_DOUBLE_EQ(grown.origin.y, 300 - height);
    EXPECT_EQ(grown.origin.x, 100);
}

TEST_F(TextEditingTest, AnEditReportsAChangeOfStringStyleBoxOrOutlineOnly)
{
    // Each row changes one thing in the edited text. Swapping the corners leaves the same box, so
    // it is no change, while one point more in height is.
    const struct Case {
        const char* what;
        std::function<void(Text&)> change;
        bool changed;
    } cases[] = {
        {"nothing", [](Text&) {}, false},
        {"z position", [](Text& text) { text.zPosition += 3; }, false},
        {"emoji flag", [](Text& text) { text.displayEmojiPicker = false; }, false},
        {"string", [](Text& text) { text.text += "!"; }, true},
        {"colour", [](Text& text) { text.setColor(ModelColors::green); }, true},
        {"box", [](Text& text) { text.to.y += 1; }, true},
        {"corners swapped only", [](Text& text) { std::swap(text.origin, text.to); }, false},
        {"outline", [](Text& text) { text.legibilityEffectEnabled = true; }, true},
    };
    TextAnnotationsManager& texts = handler().textAnnotationsManager();
    const Text text = storedText(QStringLiteral("Hello"));
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        // Each case opens the same untouched text, so a change made in one row cannot reach the
        // next.
        texts.beginEditing(text, false, true, nullptr);
        Text changed = *texts.editingText();
        row.change(changed);
        texts.replaceEditingText(changed);
        const TextAnnotationsManager::EditResult result = texts.endEditing();
        EXPECT_EQ(result.hasChanges, row.changed);
        ASSERT_TRUE(result.text);
        // The picker flag is off in the result of every row, also in those that never touch it.
        EXPECT_FALSE(result.text->displayEmojiPicker);
        const TextAnnotationsManager::EditResult again = texts.endEditing();
        EXPECT_FALSE(again.text || again.hasChanges) << "a second end finds no edit";
    }
}

TEST_F(TextEditingTest, TheOutlineToggleOfAStoredTextIsAnUndoStepAndTogglesBack)
{
    const Text text = storedText(QStringLiteral("Hello"));
    manager->select(text);
    // The argument joins the text's id, here "T", to a suffix; the id tells which text the control
    // belongs to.
    handler().legibilityButtonPressed("T_20");
    ASSERT_EQ(storedOf<Text>().size(), 1u);
    EXPECT_TRUE(storedOf<Text>()[0].legibilityEffectEnabled);
    undo();
    EXPECT_EQ(storedOf<Text>(), std::vector<Text>{text});

    handler().legibilityButtonPressed("T_20");
    // Puts the two presses into separate turns. The second starts from the outlined text that the
    // first one stored and brings back the original.
    finishMainTurn();
    handler().legibilityButtonPressed("T_20");
    EXPECT_EQ(storedOf<Text>(), std::vector<Text>{text});

    manager->deselect();
    handler().legibilityButtonPressed("T_20");
    EXPECT_EQ(storedOf<Text>(), std::vector<Text>{text}) << "the control of an unselected text does nothing";
}

TEST_F(TextEditingTest, TheOutlineToggleWhileTypingChangesTheEditedTextAndIsStoredWithTheEdit)
{
    const Text placed = placeText({50, 50});
    type(QStringLiteral("Hi"));
    // A new text gets its id when it is placed, so the control's name is built from that id.
    handler().legibilityButtonPressed(placed.id + "_20");
    // The toggle reaches only the text being edited; the click below stores the outline together
    // with "Hi".
    EXPECT_TRUE(stored().empty());
    EXPECT_TRUE(selected()->as<Text>()->legibilityEffectEnabled);
    click({300, 250});
    ASSERT_EQ(storedOf<Text>().size(), 1u);
    EXPECT_TRUE(storedOf<Text>()[0].legibilityEffectEnabled);
    EXPECT_EQ(storedOf<Text>()[0].text, "Hi");
}

TEST_F(TextEditingTest, TheEmojiButtonOpensThePickerOnlyForTheSelectedText)
{
    const Text text = storedText(QStringLiteral("Hello"));
    // Nothing is selected yet, so this press must do nothing. The later "X_30" is refused as well,
    // because it names another text than the selected "T".
    handler().emojiButtonPressed("T_30");
    manager->select(text);
    handler().emojiButtonPressed("X_30");
    // Joined into one string because contains() on the list matches whole entries only; this way a
    // picker opened for whichever id is found.
    EXPECT_FALSE(canvas->calls.join(' ').contains("showEmojiPicker"));
    handler().emojiButtonPressed("T_30");
    EXPECT_TRUE(canvas->calls.contains("showEmojiPicker(T)"));
}

TEST_F(TextEditingTest, HoveringOverASelectedTextShowsItsCursors)
{
    const Text text = storedText(QStringLiteral("Hello"));
    const QRectF box = text.frame();
    // Returns what a single mouse move made the canvas do, or an empty string if it did nothing.
    // Clearing first keeps a cursor set by an earlier step out of the answer.
    const auto cursorAt = [&](const QPointF& point) {
        canvas->calls.clear();
        handler().mouseMoved(point);
        return canvas->calls.join(' ');
    };
    manager->update(Arrow{"A", ModelColors::orange, 1, 5, {10, 200}, {100, 250}}, false);
    // The pointer then goes over the text while the arrow is selected: no call at all is expected,
    // not even one that sets the plain cursor.
    manager->select(Arrow{"A", ModelColors::orange, 1, 5, {10, 200}, {100, 250}});
    EXPECT_EQ(cursorAt(box.center()), "") << "a selected figure never changes the cursor";

    manager->select(text);
    EXPECT_EQ(cursorAt(box.center()), "setCursor(move)");
    // The bottom knob sits 10 points below the text's box and the side knob 5 points beside it,
    // each at the middle of its side.
    EXPECT_EQ(cursorAt({box.center().x(), box.bottom() + 10}), "setCursor(scale)");
    EXPECT_EQ(cursorAt({box.left() - 5, box.center().y()}), "setCursor(resize)");
    EXPECT_EQ(cursorAt({390, 290}), "setCursor(arrow)");

    // The text is selected already, so one click is enough to open it.
    click(box.center());
    ASSERT_TRUE(handler().isTextEditing());
    EXPECT_EQ(cursorAt(box.center()), "setCursor(text)");
}

} // namespace
} // namespace orvel
