/*
 * Drives a real canvas widget in a real window, mostly with X input, and checks what it publishes,
 * what it paints and how its text editor and emoji grid behave. Models reach the canvas through
 * the renderer, input reaches it through the window system, and the recorder subscribed in the
 * fixture's constructor collects the results. Input arrives asynchronously, so the tests wait for
 * an expected event, or for a fixed time when they expect none. Tests that send input show the
 * window first, because the canvas reports pointer moves only while its window is active.
 */
#include "Annotations/canvas/text/TextAnnotationView.h"
#include "Annotations/canvas/view/DrawableCanvasView.h"
#include "Annotations/canvas/view/EmojiPicker.h"
#include "Annotations/model/TextLayoutHelper.h"
#include "Annotations/render/layers/TextAnnotationLayer.h"
#include "Annotations/render/renderer/Renderer.h"
#include "Annotations/render/selection/TextControlsCreator.h"
#include "Annotations/tests/canvas/CanvasSurroundings.h"
#include "Annotations/tests/model/TestFonts.h"
#include "Annotations/tests/model/TestPrinters.h"
#include "Platform/testing/EventLoop.h"
#include "Platform/testing/WindowStack.h"
#include "Platform/testing/XInput.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QBackingStore>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPointer>
#include <QRegion>
#include <QSet>
#include <QTest>

namespace orvel {
namespace {

namespace XInput = testing::XInput;
using namespace std::chrono_literals;

using tests::PressCounter;

// Everything a canvas publishes, in order.
struct Published {
    // One list for each subject, so order is kept within a list but not between lists.
    std::vector<QPointF> downs, drags, ups, moves;
    std::vector<QSizeF> sizes;
    std::vector<QString> legibilityPresses, emojiPresses;
    std::vector<bool> editing, pickerShown;

    void record(DrawableCanvasView& canvas)
    {
        // Makes a sink that appends to the given list. The list is captured by reference, so this
        // object has to stay in place while the canvas publishes.
        const auto into = [](auto& list) { return [&list](const auto& value) { list.push_back(value); }; };
        // The subscriptions are kept by the canvas itself, so the recorder needs no handles of its
        // own.
        CancellableSet& keep = canvas.commonCancellables();
        keep += canvas.mouseDownSubject().sink(into(downs));
        keep += canvas.mouseDraggedSubject().sink(into(drags));
        keep += canvas.mouseUpSubject().sink(into(ups));
        keep += canvas.mouseMovedSubject().sink(into(moves));
        keep += canvas.viewLayoutUpdated().sink(into(sizes));
        keep += canvas.legibilityButtonPressedSubject().sink(into(legibilityPresses));
        keep += canvas.emojiButtonPressedSubject().sink(into(emojiPresses));
        keep += canvas.textViewEditingPublisher().sink(into(editing));
        // This list already holds one false before a grid has ever opened, while the editing list
        // starts empty; the expected sequences in the tests below count on that.
        keep += canvas.emojiPickerisPresented().sink(into(pickerShown));
    }

    // Button presses and sizes are left out: it speaks of the four pointer subjects alone.
    bool nothingFromTheMouse() const { return downs.empty() && drags.empty() && ups.empty() && moves.empty(); }
};

// A window with a canvas laid over another widget, away from the window's
// corner so that window and canvas coordinates differ.
class CanvasViewTest : public ::testing::Test {
protected:
    CanvasViewTest()
    {
        testing::loadTestFonts();
        window.setGeometry(100, 100, 420, 320);
        below.setGeometry(0, 0, 420, 320);
        // The canvas covers x 20 to 379 and y 30 to 269 of the window. The strip of the lower
        // widget around it stays uncovered, which the picture test uses for comparison.
        canvas->setGeometry(20, 30, 360, 240);
        renderer.setCanvasView(canvas);
        // Subscribing before the window is shown is what catches the first layout, since Qt holds
        // back a hidden widget's resize event until it is shown.
        published.record(*canvas);
    }

    // Exposure alone is not enough: keyboard input and pointer moves also need the window to be
    // active.
    void showWindow()
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Rounds to whole pixels, so the fractional centre of a button's frame still gives a valid
    // screen position.
    QPoint onScreen(const QPointF& canvasPoint) const { return canvas->mapToGlobal(canvasPoint.toPoint()); }

    // A click sent to a window that is exposed but not yet where Qt puts it
    // lands beside it.
    static void waitUntilPlaced(QWidget& window)
    {
        // An ASSERT leaves only this helper, so callers wrap the call in ASSERT_NO_FATAL_FAILURE
        // to stop the test too.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(testing::waitUntilPlaced(*window.windowHandle())) << "the window was not placed";
    }

    static TextParams testStyle(double fontSize = 30)
    {
        TextParams style;
        style.fontName = testing::testFontFamily;
        style.fontSize = fontSize;
        style.foregroundColor = ModelColors::violet;
        return style;
    }

    // Members are destroyed in reverse order, so the lower widget goes before the window and takes
    // itself off the window's list of children. Declared the other way round, the window would
    // delete a member.
    QWidget window;
    PressCounter below{&window};
    // Owned by the window as its child. A test may delete it early, as Qt then removes it from its
    // parent.
    DrawableCanvasView* canvas = new DrawableCanvasView(&window);
    Renderer renderer;
    Published published;
};

TEST_F(CanvasViewTest, PressDragReleaseAndMovePublishPointsInTheCanvasCoordinates)
{
    showWindow();
    XInput::moveTo(onScreen({0, 0}));
    // The pointer is put on the corner and its move awaited before anything is pressed, which
    // shows that the canvas subtracts its own offset: the corner is (20, 30) in the window but (0,
    // 0) here.
    ASSERT_TRUE(testing::processEventsUntil([&] { return !published.moves.empty(); }));
    EXPECT_EQ(published.moves.back(), QPointF(0, 0)) << "the top left corner is the origin";

    XInput::moveTo(onScreen({40, 50}));
    XInput::press(1);
    XInput::moveTo(onScreen({90, 60}));
    XInput::moveTo(onScreen({120, 200}));
    XInput::release(1);
    // The release is the last input sent, so once it has arrived the press and the drags before it
    // have arrived as well.
    ASSERT_TRUE(testing::processEventsUntil([&] { return !published.ups.empty(); }));
    EXPECT_EQ(published.downs, std::vector<QPointF>{QPointF(40, 50)});
    // Only the last drag is compared, because the number of steps delivered on the way is not
    // fixed.
    ASSERT_FALSE(published.drags.empty());
    EXPECT_EQ(published.drags.back(), QPointF(120, 200));
    EXPECT_EQ(published.ups, std::vector<QPointF>{QPointF(120, 200)});
    // The move to (40, 50) came before the press; the two later positions went out as drags.
    EXPECT_EQ(published.moves.back(), QPointF(40, 50)) << "no move is published while a button is down";
    // The canvas keeps a press it handles, so the widget beneath sees none.
    EXPECT_EQ(below.presses, 0);
}

TEST_F(CanvasViewTest, MovesArePublishedOnlyWhileTheWindowIsActive)
{
    showWindow();
    // A second window takes the activation away, placed to the right of the first so that it does
    // not cover the canvas.
    QWidget other;
    other.setGeometry(700, 100, 200, 200);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));

    XInput::moveTo(onScreen({10, 10}));
    XInput::moveTo(onScreen({30, 20}));
    // Nothing can be awaited when nothing should come, so the events simply get time to arrive.
    testing::processEventsFor(300ms);
    EXPECT_TRUE(published.moves.empty());

    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    XInput::moveTo(onScreen({50, 60}));
    ASSERT_TRUE(testing::processEventsUntil([&] { return !published.moves.empty(); }));
    EXPECT_EQ(published.moves.back(), QPointF(50, 60));
}

TEST_F(CanvasViewTest, OnlyThePrimaryButtonPressesDragsAndReleases)
{
    showWindow();
    // In X numbering 2 and 3 are the middle and right buttons; each both clicks and drags.
    for (const int button : {2, 3}) {
        XInput::click(onScreen({50, 50}), button);
        XInput::drag(onScreen({60, 60}), onScreen({100, 90}), button);
    }
    // The primary click also marks the end: input is delivered in order, so when its release is
    // published, the other buttons' events have been handled, and the lists should hold this click
    // alone.
    XInput::click(onScreen({70, 80}));
    ASSERT_TRUE(testing::processEventsUntil([&] { return !published.ups.empty(); }));
    EXPECT_EQ(published.downs, std::vector<QPointF>{QPointF(70, 80)});
    EXPECT_TRUE(published.drags.empty());
    EXPECT_EQ(published.ups, std::vector<QPointF>{QPointF(70, 80)});
}

TEST_F(CanvasViewTest, WithInteractionOffClicksFallThroughAndNothingIsPublished)
{
    // Buttons of a selected text are not pressed either.
    const Text text{.id = "T", .style = testStyle(), .text = "Hi", .origin = {100, 100}, .to = {160, 140}};
    renderer.render(RenderedModel{text, std::nullopt});
    // Selecting the text puts its buttons on the canvas, so that the second click below has one to
    // hit.
    renderer.updateSelection(text, true);
    showWindow();

    canvas->setUserInteractionEnabled(false);
    XInput::click(onScreen({50, 50}));
    XInput::click(onScreen(TextControlsCreator::legibilityControl(text).frameRect.center()));
    XInput::drag(onScreen({60, 60}), onScreen({100, 90}));
    // Two clicks and one drag make three presses, and all three have to reach the widget below,
    // the one aimed at the text's button included.
    ASSERT_TRUE(testing::processEventsUntil([&] { return below.presses == 3; }));
    testing::processEventsFor(200ms);
    EXPECT_TRUE(published.nothingFromTheMouse());
    EXPECT_TRUE(published.legibilityPresses.empty());
    EXPECT_EQ(canvas->painterCanvas().drawable("T") != nullptr, true) << "drawing goes on";

    canvas->setUserInteractionEnabled(true);
    XInput::click(onScreen({50, 50}));
    ASSERT_TRUE(testing::processEventsUntil([&] { return !published.ups.empty(); }));
    EXPECT_EQ(published.downs, std::vector<QPointF>{QPointF(50, 50)});
    // The count stays at 3: with interaction on again, the last click stopped at the canvas.
    EXPECT_EQ(below.presses, 3);
}

TEST_F(CanvasViewTest, EveryLayoutPublishesTheSizeAndSizesTheDrawing)
{
    showWindow();
    // Showing the window gives one layout, not one for each geometry set earlier.
    EXPECT_EQ(published.sizes, std::vector<QSizeF>{QSizeF(360, 240)});
    published.sizes.clear();
    // Resizing a visible widget delivers its resize event at once, so both sizes are expected
    // without running the event loop, and neither may be merged into the other.
    canvas->resize(300, 200);
    canvas->resize(320, 180);
    EXPECT_EQ(published.sizes, (std::vector<QSizeF>{QSizeF(300, 200), QSizeF(320, 180)}));
    // The drawing surface has to follow the last size, 320 x 180, with its origin still at the
    // corner.
    EXPECT_EQ(canvas->painterCanvas().bounds(), QRectF(0, 0, 320, 180));
    EXPECT_EQ(canvas->bounds(), QRectF(0, 0, 320, 180));
}

TEST_F(CanvasViewTest, TheButtonsOfASelectedTextPublishTheirIdsWhenClicked)
{
    const Text text{.id = "T",
                    .style = testStyle(),
                    .text = "Hi",
                    .origin = {100, 60},
                    .to = {160, 100},
                    .displayEmojiPicker = true};
    renderer.render(RenderedModel{text, std::nullopt});
    renderer.updateSelection(text, true);
    showWindow();

    XInput::click(onScreen(TextControlsCreator::legibilityControl(text).frameRect.center()));
    XInput::click(onScreen(TextControlsCreator::emojiControl(text).frameRect.center()));
    // The emoji button is clicked last, so its press arriving means that the legibility press has
    // been handled too.
    ASSERT_TRUE(testing::processEventsUntil([&] { return !published.emojiPresses.empty(); }));
    // The published id is the control's, made of the text's id and a suffix, and not the bare
    // \"T\"; a receiver has to map it back to the text.
    EXPECT_EQ(published.legibilityPresses, std::vector<QString>{"T_20"});
    EXPECT_EQ(published.emojiPresses, std::vector<QString>{"T_30"});
    EXPECT_TRUE(published.downs.empty() && published.ups.empty()) << "a button's click is its own";

    // Pressed on a button and released away from it: no press, and no point.
    XInput::drag(onScreen(TextControlsCreator::legibilityControl(text).frameRect.center()), onScreen({300, 200}));
    testing::processEventsFor(300ms);
    // Still the one press from the first click: a button counts a press when it is released over
    // it.
    EXPECT_EQ(published.legibilityPresses.size(), 1U);
    EXPECT_TRUE(published.downs.empty());
}

TEST_F(CanvasViewTest, TheEmojiGridIsPresentedWhileOpenAndTypesIntoTheEditedText)
{
    const Text text{.id = "T", .style = testStyle(), .text = "Hi", .origin = {60, 60}, .to = {120, 100}};
    const Arrow arrow{"A", ModelColors::green, 0, 5, {10, 10}, {40, 40}};
    // The arrow is there to be refused: its id exists on the canvas but does not belong to a text,
    // whereas the unknown id belongs to nothing.
    renderer.render(std::vector<AnnotationModel>{text, arrow});
    showWindow();
    std::vector<QString> typed;
    // Editing has to begin before the grid opens, since the chosen emoji is typed into this editor
    // and reported through its publisher.
    auto edited = canvas->beginTextEditing("T");
    ASSERT_TRUE(edited.has_value());
    Cancellable typing = edited->sink([&](const QString& string) { typed.push_back(string); });

    canvas->showEmojiPicker("A");
    canvas->showEmojiPicker("unknown");
    EXPECT_EQ(canvas->emojiPicker(), nullptr) << "only a text has an emoji picker";
    EXPECT_EQ(published.pickerShown, std::vector<bool>{false});

    renderer.showEmojiPicker("T");
    ASSERT_NE(canvas->emojiPicker(), nullptr);
    // The grid is a window of its own, so the click needs it placed as well as exposed.
    ASSERT_NO_FATAL_FAILURE(waitUntilPlaced(*canvas->emojiPicker()));
    EXPECT_EQ(published.pickerShown, (std::vector<bool>{false, true}));

    QAbstractButton* smile = canvas->emojiPicker()->button(EmojiPicker::emoji().first());
    ASSERT_NE(smile, nullptr);
    XInput::click(smile->mapToGlobal(smile->rect().center()));
    ASSERT_TRUE(testing::processEventsUntil([&] { return published.pickerShown.back() == false; }));
    EXPECT_EQ(published.pickerShown, (std::vector<bool>{false, true, false}));
    // The publisher sends the whole string after each change, not the piece typed. The insertion
    // point stood at the end of \"Hi\", so the emoji follows it.
    EXPECT_EQ(typed, std::vector<QString>{"Hi" + EmojiPicker::emoji().first()});
    // The grid may live on for some events after it is reported closed, so its end is awaited
    // separately.
    EXPECT_TRUE(testing::processEventsUntil([&] { return canvas->emojiPicker() == nullptr; }));

    // Closed without a choice, by a click elsewhere.
    renderer.showEmojiPicker("T");
    ASSERT_NO_FATAL_FAILURE(waitUntilPlaced(*canvas->emojiPicker()));
    XInput::click(onScreen({300, 20}));
    ASSERT_TRUE(testing::processEventsUntil([&] { return published.pickerShown.back() == false; }));
    // Still the one entry from the chosen emoji: closing the grid leaves the text alone.
    EXPECT_EQ(typed.size(), 1U);
}

TEST(EmojiPickerTest, TheGridOffersOnlyWhatTheFontsCanDraw)
{
    const QString smile = QStringLiteral("😀");
    // U+0378 has no character assigned, so it stands for a symbol that has to be filtered out
    // whatever fonts are installed.
    const QString unassigned(QChar(0x0378));
    EXPECT_EQ(EmojiPicker::drawable({QStringLiteral("A"), smile, unassigned}, QFont()),
              (QStringList{QStringLiteral("A"), smile}))
        << "the colour emoji font is installed, and no font has a glyph for an unassigned character";

    EmojiPicker picker;
    // Filtered with the picker's own font, the same question the grid answers when it decides
    // which buttons to make.
    const QStringList offered = EmojiPicker::drawable(EmojiPicker::emoji(), picker.font());
    EXPECT_TRUE(offered.contains(smile));
    // Checked both ways: each drawable symbol has a button, and one that cannot be drawn has none.
    for (const QString& symbol : EmojiPicker::emoji())
        EXPECT_EQ(picker.button(symbol) != nullptr, offered.contains(symbol)) << symbol.toStdString();
}

TEST_F(CanvasViewTest, ACanvasClosedWhileATextIsTypedWithItsEmojiGridOpenGoesQuietly)
{
    const Text text{.id = "T", .style = testStyle(), .text = "Hi", .origin = {60, 60}, .to = {120, 100}};
    renderer.render(RenderedModel{text, std::nullopt});
    showWindow();
    std::vector<QString> typed;
    auto edited = canvas->beginTextEditing("T");
    ASSERT_TRUE(edited.has_value());
    Cancellable typing = edited->sink([&](const QString& string) { typed.push_back(string); });
    renderer.showEmojiPicker("T");
    // A QPointer turns null when its object is destroyed, so it can be asked about the grid after
    // the canvas is gone.
    QPointer<EmojiPicker> picker = canvas->emojiPicker();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(picker));

    // Deleted in the worst state, with an editor and an open grid. The grid has to go with it, the
    // renderer has to forget its view, and taking the editor down must not be reported as typing.
    delete canvas;
    testing::processEventsFor(100ms);
    EXPECT_TRUE(picker.isNull());
    EXPECT_EQ(renderer.canvasView(), nullptr);
    EXPECT_TRUE(typed.empty());
}

TEST_F(CanvasViewTest, AClickInTheTypedTextPlacesTheInsertionPointAndIsNotPublished)
{
    const Text text{.id = "T", .style = testStyle(), .text = "Hello", .origin = {20, 20}, .to = {120, 60}};
    renderer.render(RenderedModel{text, std::nullopt});
    showWindow();
    ASSERT_TRUE(canvas->beginTextEditing("T").has_value());
    TextView* textView = canvas->textEditor("T")->textView();
    ASSERT_EQ(textView->textCursor().position(), 5) << "typing goes on at the end";

    // The text's box starts at x = 20, so x = 22 falls on the first half of the \"H\" and the
    // insertion point goes from 5 to 0.
    XInput::click(onScreen({22, 35}));
    ASSERT_TRUE(testing::processEventsUntil([&] { return textView->textCursor().position() == 0; }));
    EXPECT_TRUE(published.downs.empty() && published.ups.empty());

    // Outside the box, which ends at (120, 60), so the editor does not take this click and the
    // canvas publishes it.
    XInput::click(onScreen({200, 150}));
    ASSERT_TRUE(testing::processEventsUntil([&] { return !published.ups.empty(); }));
    EXPECT_EQ(published.downs, std::vector<QPointF>{QPointF(200, 150)}) << "the rest of the canvas is the canvas's";
}

TEST_F(CanvasViewTest, TheEditorOverATextHasThePaintedTextsBox)
{
    struct Case {
        const char* name;
        QString string;
        double fontSize;
    };
    for (const Case& sample : {Case{"one line", "Hello", 30}, Case{"two lines", "Hello\nwide world", 24},
                               Case{"large", "Wg", 60}}) {
        SCOPED_TRACE(sample.name);
        Text text{.id = "T", .style = testStyle(sample.fontSize), .text = sample.string, .origin = {20, 20}};
        // The box is measured from the string instead of being written down, so that the model,
        // the painted layer and the editor can be compared for any font size.
        const QSizeF measured = TextLayoutHelper::textFrame(sample.string, text.style.attributes(), false);
        text.to = {20 + measured.width(), 20 + measured.height()};
        renderer.render(RenderedModel{text, std::nullopt});
        ASSERT_TRUE(canvas->beginTextEditing("T").has_value());

        const TextAnnotationView* editor = canvas->textEditor("T");
        ASSERT_NE(editor, nullptr);
        const auto* painted = dynamic_cast<const TextAnnotationLayer*>(canvas->painterCanvas().drawable("T"));
        ASSERT_NE(painted, nullptr);
        // Widget geometry is in whole pixels, so exact equality also requires the painted frame to
        // lie on whole pixels.
        EXPECT_EQ(QRectF(editor->geometry()), painted->frame());
        const QSizeF laidOut = editor->textView()->textSize();
        // The editor lays out its document by itself; were its size to differ from the measured
        // one, the insertion point would drift away from the painted letters.
        EXPECT_NEAR(laidOut.width(), measured.width(), 0.5);
        EXPECT_NEAR(laidOut.height(), measured.height(), 0.5);
        // Ends the editing so that the next sample, under the same id, gets a new editor.
        canvas->endTextEditing("T");
    }
}

TEST_F(CanvasViewTest, TypingIsReportedWhileEditingAndEndingPutsTheInsertionPointAtTheEnd)
{
    const Text text{.id = "T", .style = testStyle(), .text = "Hello", .origin = {20, 20}, .to = {120, 60}};
    renderer.render(RenderedModel{text, std::nullopt});
    showWindow();
    // An id that is not on the canvas gives no publisher, and the list checked below shows that it
    // reports no start of editing either.
    EXPECT_FALSE(canvas->beginTextEditing("unknown").has_value());
    std::vector<QString> typed;
    auto edited = canvas->beginTextEditing("T");
    ASSERT_TRUE(edited.has_value());
    Cancellable typing = edited->sink([&](const QString& string) { typed.push_back(string); });
    EXPECT_EQ(published.editing, std::vector<bool>{true});

    TextView* textView = canvas->textEditor("T")->textView();
    // Keys go to the widget with the focus, which the editor receives some events after editing
    // begins.
    ASSERT_TRUE(testing::processEventsUntil([&] { return textView->hasFocus(); }));
    XInput::key("End");
    XInput::key("s");
    ASSERT_TRUE(testing::processEventsUntil([&] { return !typed.empty(); }));
    EXPECT_EQ(typed, std::vector<QString>{"Hellos"});

    // The model comes back while typing: only the frame follows it.
    Text grown = text;
    grown.text = "Hellos";
    // The box widens from 100 to 120, as it would when the canvas's owner measures the longer
    // string.
    grown.to = {140, 60};
    renderer.render(RenderedModel{grown, TextRenderingType::textEditingUpdate});
    EXPECT_EQ(QRectF(canvas->textEditor("T")->geometry()), grown.renderFrame());
    EXPECT_EQ(typed.size(), 1U) << "drawing the typed model types nothing";

    struct Selected {
        int start, end, expected;
    };
    // With nothing selected at 0, the insertion point jumps to the end of \"Hellos\", 6. With 2 to
    // 5 selected, it goes to the end of the selection, 5.
    for (const Selected selected : {Selected{0, 0, 6}, Selected{2, 5, 5}}) {
        // The cursor is a copy, so the selection takes effect only when it is set back on the
        // view.
        QTextCursor cursor = textView->textCursor();
        cursor.setPosition(selected.start);
        cursor.setPosition(selected.end, QTextCursor::KeepAnchor);
        textView->setTextCursor(cursor);
        // Making the view read-only is what moves the insertion point; it is made editable again
        // for the next row.
        textView->setEditable(false);
        EXPECT_EQ(textView->textCursor().position(), selected.expected);
        EXPECT_FALSE(textView->textCursor().hasSelection());
        textView->setEditable(true);
    }

    canvas->endTextEditing("T");
    EXPECT_EQ(canvas->textEditor("T"), nullptr);
    EXPECT_EQ(published.editing, (std::vector<bool>{true, false}));
    canvas->endTextEditing("T");
    EXPECT_EQ(published.editing.size(), 2U) << "ending what is not edited says nothing";
}

// The canvas paints the text; the editor over it shows only the insertion
// point, 2 points wide in the text's colour (or the annotations' default).
TEST_F(CanvasViewTest, TheEditorShowsOnlyAnInsertionPointInTheColourOfTheText)
{
    struct Case {
        const char* name;
        std::optional<ModelColor> color;
        QColor shown;
    };
    // Without a colour of its own, the text is painted in the default one and the insertion point
    // has to follow it.
    for (const Case& sample : {Case{"its own", ModelColors::violet, toQColor(ModelColors::violet)},
                               Case{"none", std::nullopt, toQColor(ModelColor::defaultColor())}}) {
        SCOPED_TRACE(sample.name);
        TextParams style = testStyle();
        style.foregroundColor = sample.color;
        const Text text{.id = "T", .style = style, .text = "Hi", .origin = {20, 20}, .to = {100, 60}};
        renderer.render(RenderedModel{text, std::nullopt});
        showWindow();
        ASSERT_TRUE(canvas->beginTextEditing("T").has_value());
        const auto* layer = dynamic_cast<const TextAnnotationLayer*>(canvas->painterCanvas().drawable("T"));
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->attributes().foregroundColor, sample.shown);

        // The insertion point is drawn only in a focused editor, so a shot taken too early would
        // show no difference.
        ASSERT_TRUE(testing::processEventsUntil([&] { return canvas->textEditor("T")->textView()->hasFocus(); }));
        testing::processEventsFor(50ms);
        // Two shots of the same window, with the editor and without it; whatever differs was
        // painted by the editor.
        const QImage editing = window.grab().toImage();
        canvas->endTextEditing("T");
        testing::processEventsFor(50ms);
        const QImage painted = window.grab().toImage();

        // What the editor adds to the painted canvas.
        QSet<int> caretColumns;
        int otherPixels = 0;
        for (int x = 0; x < editing.width(); ++x) {
            for (int y = 0; y < editing.height(); ++y) {
                // A changed pixel counts as insertion point only if it has exactly the text's
                // colour. Glyphs painted a second time would thicken the smoothed edges and show
                // up among the others.
                const QColor pixel = editing.pixelColor(x, y);
                if (pixel == painted.pixelColor(x, y))
                    continue;
                if (pixel == sample.shown)
                    caretColumns.insert(x);
                else
                    ++otherPixels;
            }
        }
        // Columns are counted, not pixels, so the height of the line does not matter.
        EXPECT_EQ(caretColumns.size(), TextView::cursorWidth);
        EXPECT_EQ(otherPixels, 0) << "the typed glyphs are the canvas's to paint";
    }
}

TEST_F(CanvasViewTest, RemovingEverythingEndsTypingAndLeavesNoSelectionBehind)
{
    const Text text{.id = "T", .style = testStyle(), .text = "Hi", .origin = {20, 20}, .to = {80, 60}};
    renderer.render(RenderedModel{text, std::nullopt});
    renderer.updateSelection(text, true);
    // Selection and typing are both under way, so that removing everything has to clear the
    // drawables, the knobs and the editor.
    ASSERT_TRUE(renderer.beginTextEditing(text, true).has_value());

    renderer.removeAll();
    EXPECT_TRUE(canvas->allDrawables().empty());
    // Selection drawables are kept apart from the annotations, so an empty list of annotations
    // does not prove that they are gone.
    EXPECT_TRUE(canvas->painterCanvas().selectionDrawables().isEmpty());
    EXPECT_EQ(canvas->textEditor("T"), nullptr);
    // The editing end is published as if it had been ended by hand, so listeners do not stay in
    // the editing state.
    EXPECT_EQ(published.editing, (std::vector<bool>{true, false}));
}

TEST_F(CanvasViewTest, AllDrawablesListFiguresThenObfuscationsThenHighlightsThenTexts)
{
    // Rendered in an order unlike the expected one, so the groups have to come from sorting.
    // Within the figures, the arrow and the number keep the order they were rendered in.
    renderer.render(std::vector<AnnotationModel>{
        Text{.id = "T", .style = testStyle(), .text = "Hi", .origin = {200, 20}, .to = {260, 50}},
        Rect{RectModelType::highlight, "H", ModelColors::orange, 0, 5, {10, 100}, {60, 150}},
        Rect{RectModelType::obfuscate, "O", ModelColors::orange, 0, 5, {100, 100}, {200, 150}},
        Arrow{"A", ModelColors::green, 0, 5, {10, 10}, {80, 80}},
        Number{"N", ModelColors::yellow, 0, {150, 10}, {180, 40}, 1},
    });
    // Selected so that its knobs exist and could wrongly turn up in the list or be found by id.
    renderer.updateSelection(Arrow{"A", ModelColors::green, 0, 5, {10, 10}, {80, 80}}, true);

    std::vector<QString> ids;
    for (const CanvasDrawable& drawable : canvas->allDrawables())
        ids.push_back(drawable.id);
    EXPECT_EQ(ids, (std::vector<QString>{"A", "N", "O", "H", "T"})) << "knobs are not among them";

    const std::optional<CanvasDrawable> highlight = canvas->drawable("H");
    ASSERT_TRUE(highlight.has_value());
    ASSERT_TRUE(highlight->highlightArea.has_value());
    // The corners (10, 100) and (60, 150) give a 50 x 50 area.
    EXPECT_EQ(highlight->highlightArea->rect, QRectF(10, 100, 50, 50));
    EXPECT_NE(dynamic_cast<TextAnnotationLayer*>(canvas->drawable("T")->layer), nullptr);
    EXPECT_FALSE(canvas->drawable("A_0").has_value());
    EXPECT_FALSE(canvas->drawable("unknown").has_value());
}

TEST_F(CanvasViewTest, AnObfuscationOverAnImageShowsTheColoursOfTheLatestImage)
{
    // The first picture is large, so its colours take longer to find than
    // the second's.
    QImage first(2400, 1600, QImage::Format_RGB32);
    first.fill(QColor(200, 30, 30));
    QImage second(40, 40, QImage::Format_RGB32);
    second.fill(QColor(30, 30, 200));
    renderer.render(RenderedModel{Rect{RectModelType::obfuscate, "O", ModelColors::orange, 0, 5, {50, 50}, {150, 120}},
                                  std::nullopt});
    showWindow();
    // Both updates are sent without running the event loop, so the second arrives while the first
    // may still be at work.
    renderer.updateObfuscation(first);
    renderer.updateObfuscation(second);

    const auto colourInside = [&] { return canvas->grab().toImage().pixelColor(100, 80); };
    ASSERT_TRUE(testing::processEventsUntil([&] { return colourInside() == QColor(30, 30, 200); }));
    // Blue may show before the red picture's colours are ready; the extra time lets a late result
    // arrive, and it must not replace the newer one.
    testing::processEventsFor(500ms);
    EXPECT_EQ(colourInside(), QColor(30, 30, 200));
    // The canvas is grabbed alone, without the widget below, so an unpainted pixel stays fully
    // transparent.
    EXPECT_EQ(canvas->grab().toImage().pixelColor(20, 20).alpha(), 0) << "outside the area the image shows";
}

// Light and dark palettes alike, the canvas and the editor over a typed text
// add nothing but the annotations to the picture below. Saves the window next
// to the test program for a look.
TEST_F(CanvasViewTest, ACanvasOverAPictureShowsOnlyItsAnnotationsInLightAndDarkPalettes)
{
    tests::showStripes(below);

    TextParams legibleStyle = testStyle(28);
    legibleStyle.foregroundColor = ModelColors::fuschia;
    const Text typed{.id = "T", .style = testStyle(), .text = "Orvel", .origin = {30, 150}, .to = {130, 185}};
    renderer.render(std::vector<AnnotationModel>{
        Arrow{"A", ModelColors::orange, 1, 5, {20, 20}, {120, 90}},
        Rect{RectModelType::regular, "R", ModelColors::green, 2, 5, {150, 20}, {240, 80}},
        Rect{RectModelType::obfuscate, "O", ModelColors::orange, 0, 5, {260, 20}, {340, 70}},
        Number{"N", ModelColors::yellow, 3, {160, 100}, {190, 130}, 1},
        Text{.id = "L", .style = legibleStyle, .legibilityEffectEnabled = true, .text = "Legible",
             .origin = {180, 160}, .to = {300, 195}},
        typed,
    });
    renderer.updateObfuscation(QColor(Qt::black));
    showWindow();
    // The text is both selected and edited, so the controls and the editor are in the picture as
    // well.
    renderer.updateSelection(typed, true);
    ASSERT_TRUE(renderer.beginTextEditing(typed, true).has_value());
    // The editor's geometry is in canvas coordinates; adding the canvas's position, (20, 30),
    // makes it match the shot of the whole window.
    const QRect editor = canvas->textEditor("T")->geometry().translated(canvas->pos());

    // The palette belongs to the application and not to this window, so it is put back at the end
    // for the tests that follow.
    const QPalette original = QApplication::palette();
    for (const tests::Look& look : tests::lightAndDarkLooks()) {
        SCOPED_TRACE(look.name);
        QApplication::setPalette(look.palette);
        // Gives the palette change time to reach the widgets before the shot.
        testing::processEventsFor(100ms);
        const QImage shot = window.grab().toImage();
        shot.save(QCoreApplication::applicationDirPath() + "/canvas-sample-" + look.name + ".png");

        // The first two points lie beside the canvas and the third, (25, 260) in the window, on an
        // empty part of it. With stripes 40 wide, x = 25 and x = 30 fall in the first stripe and x
        // = 390 in the tenth.
        for (const QPoint empty : {QPoint(30, 290), QPoint(390, 40), canvas->pos() + QPoint(5, 230)})
            EXPECT_EQ(shot.pixelColor(empty), tests::stripeColor(empty.x())) << "the canvas has no ground";
        const QPoint aboveTheLetters = editor.topLeft() + QPoint(3, 1);
        EXPECT_EQ(shot.pixelColor(aboveTheLetters), tests::stripeColor(aboveTheLetters.x())) << "nor has the editor";
        const QPoint inTheObfuscation = canvas->pos() + QPoint(300, 45);
        EXPECT_EQ(shot.pixelColor(inTheObfuscation), QColor(Qt::black));
    }
    QApplication::setPalette(original);
}

// A change repaints only around what changed, and what the window then
// shows is what painting it all afresh shows: no trail of an old place, no
// dimming left undone.
TEST_F(CanvasViewTest, WhatAChangeRepaintsLeavesTheWindowAsAFreshPaintWould)
{
    struct PaintedRegion : QObject {
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                region += static_cast<QPaintEvent*>(event)->region();
            // Returning false lets the event go on to the canvas, which still has to paint; the
            // filter just notes the region.
            return false;
        }
        QRegion region;
    } painted;
    canvas->installEventFilter(&painted);
    tests::showStripes(below);
    // The shadow reaches beyond the text's box, so moving the text leaves a trail unless the
    // repainted area includes the shadow.
    TextParams shadowed = testStyle(26);
    shadowed.shadowColor = ModelColors::green;
    shadowed.shadowOffsetX = 4;
    shadowed.shadowOffsetY = -4;
    shadowed.shadowBlur = 3;
    const Text text{.id = "T", .style = shadowed, .text = "Trail", .origin = {200, 30}, .to = {300, 65}};
    Arrow arrow{"A", ModelColors::orange, 1, 5, {20, 20}, {120, 90}};
    renderer.render(std::vector<AnnotationModel>{
        arrow,
        Rect{RectModelType::obfuscate, "O", ModelColors::orange, 0, 5, {150, 120}, {230, 170}},
        Number{"N", ModelColors::yellow, 3, {300, 180}, {330, 210}, 1},
        text,
    });
    renderer.updateObfuscation(QColor(Qt::black));
    // The arrow is selected so that its knobs, which lie on its ends and stick out of its box,
    // have to be repainted too.
    renderer.updateSelection(arrow, true);
    showWindow();
    // Lets the first full paint finish, so that it is not counted as part of the first change.
    testing::processEventsFor(100ms);

    // Changes the arrow itself, so drags add up: from (20, 20) it goes to (23, 22) and then to
    // (173, 142). Selecting it again makes the knobs follow.
    const auto dragArrow = [&](QPointF by) {
        arrow.origin = {arrow.origin.x + by.x(), arrow.origin.y + by.y()};
        arrow.to = {arrow.to.x + by.x(), arrow.to.y + by.y()};
        renderer.render(RenderedModel{arrow, std::nullopt});
        renderer.updateSelection(arrow, true);
    };
    struct Change {
        const char* what;
        std::function<void()> apply;
        // Whether the whole canvas changes.
        bool everywhere = false;
    };
    // The changes build on each other and their order matters. The first highlight dims the whole
    // canvas and so repaints all of it. The second finds the dimming in place, and removing the
    // first leaves the second to keep it, so both repaint just a part.
    const std::vector<Change> changes{
        {"the selected arrow dragged a little", [&] { dragArrow({3, 2}); }},
        {"the selected arrow dragged far", [&] { dragArrow({150, 120}); }},
        {"the text moved",
         [&] {
             // A copy, so the text's first place stays in the original; the old box and the new
             // one do not overlap.
             Text moved = text;
             moved.origin = {30, 160};
             moved.to = {130, 195};
             renderer.render(RenderedModel{moved, std::nullopt});
         }},
        {"the obfuscation moved",
         [&] {
             renderer.render(RenderedModel{
                 Rect{RectModelType::obfuscate, "O", ModelColors::orange, 0, 5, {250, 100}, {340, 140}}, std::nullopt});
         }},
        {"a first highlight added",
         [&] {
             renderer.render(RenderedModel{
                 Rect{RectModelType::highlight, "H", ModelColors::yellow, 0, 5, {10, 100}, {120, 200}}, std::nullopt});
         },
         true},
        {"a second highlight added",
         [&] {
             renderer.render(RenderedModel{
                 Rect{RectModelType::highlight, "H2", ModelColors::yellow, 0, 5, {200, 10}, {260, 60}}, std::nullopt});
         }},
        {"the first highlight removed", [&] { renderer.removeDrawable("H"); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        // Cleared each round, because the grab at the end of the previous one also painted the
        // canvas through the filter.
        painted.region = QRegion();
        change.apply();
        ASSERT_TRUE(testing::processEventsUntil([&] { return !painted.region.isEmpty(); }));
        testing::processEventsFor(50ms);

        // Taking the painted region from the canvas's rectangle leaves nothing exactly when all of
        // it was painted, which has to be so for the first highlight and for no other change.
        EXPECT_EQ((QRegion(canvas->rect()) - painted.region).isEmpty(), change.everywhere)
            << "painted " << ::testing::PrintToString(painted.region.boundingRect());
        // The backing store holds what the window shows now, built up from partial paints. It is
        // an image only with raster painting, hence the checked cast.
        const auto* shown = dynamic_cast<const QImage*>(window.backingStore()->paintDevice());
        ASSERT_NE(shown, nullptr);
        // Grabbing paints it all again, into a picture of its own.
        const QImage fresh = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Cut to the window because the store may be larger, and brought to one format because
        // images of different formats never compare equal.
        EXPECT_EQ(shown->copy(window.rect()).convertToFormat(QImage::Format_RGB32), fresh);
    }
}

TEST_F(CanvasViewTest, TheCursorIsTheCanvasCursorsShape)
{
    struct Case {
        CanvasCursor cursor;
        Qt::CursorShape shape;
    };
    for (const Case sample : {Case{CanvasCursor::move, Qt::SizeAllCursor}, Case{CanvasCursor::resize, Qt::SizeHorCursor},
                              Case{CanvasCursor::scale, Qt::SizeFDiagCursor}, Case{CanvasCursor::text, Qt::IBeamCursor},
                              Case{CanvasCursor::arrow, Qt::ArrowCursor}}) {
        // Set through the renderer, so the test covers its passing the cursor on to the view as
        // well as the choice of shape.
        renderer.setCursor(sample.cursor);
        EXPECT_EQ(canvas->cursor().shape(), sample.shape);
    }
}

} // namespace
} // namespace orvel
