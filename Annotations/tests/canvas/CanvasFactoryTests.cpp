/*
 * Runs canvases built by AnnotationsCanvasFactory as a host would, from settings and mouse input
 * through to stored models, undo history and painted pixels. The first two tests build their own
 * canvases and call the parts directly; the others share a fixture that puts one canvas in a real
 * window and sends it input through the X server. Settings and input take effect only once the
 * event loop has run, so the helpers wait after each action and new steps need to do the same.
 */
#include "Annotations/canvas/AnnotationsCanvasFactory.h"
#include "Annotations/canvas/text/TextAnnotationView.h"
#include "Annotations/canvas/text/TextView.h"
#include "Annotations/render/layers/TextAnnotationLayer.h"
#include "Annotations/tests/canvas/CanvasSurroundings.h"
#include "Annotations/tests/canvas/CanvasTestPrinters.h"
#include "Annotations/tests/canvas/MainTurn.h"
#include "Annotations/tests/model/TestFonts.h"
#include "Annotations/tests/model/TestPrinters.h"
#include "Platform/testing/EventLoop.h"
#include "Platform/testing/XInput.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QLineF>
#include <QTest>

#include <algorithm>

namespace orvel {
namespace {

namespace XInput = testing::XInput;
using namespace std::chrono_literals;

using tests::PressCounter;

// Picks out the number badges and sorts them by value, so tests can index them without relying on
// the order in which the models are stored.
std::vector<Number> badgesOf(const std::vector<AnnotationModel>& models)
{
    std::vector<Number> badges;
    for (const AnnotationModel& model : models) {
        if (const Number* badge = model.as<Number>())
            badges.push_back(*badge);
    }
    std::ranges::sort(badges, {}, &Number::value);
    return badges;
}

// A canvas made by the factory in a window, as a host holds it, driven by the
// test server's mouse and keyboard.
class CanvasFactoryTest : public ::testing::Test {
protected:
    // The canvas joins the window after the press counter and so lies above it, which lets the
    // counter see just the presses the canvas lets through. Its geometry is set after setParent,
    // since that call moves a widget to (0, 0).
    CanvasFactoryTest()
    {
        window.setGeometry(100, 100, 460, 360);
        below.setGeometry(0, 0, 460, 360);
        canvas->setParent(&window);
        canvas->setGeometry(20, 30, 400, 300);
    }

    // The fonts are loaded before the style names one of them. The window must be exposed and
    // active before a test starts, or mouse and key events could miss it, and the last turn lets
    // the text style take effect.
    void SetUp() override
    {
        ASSERT_TRUE(testing::loadTestFonts());
        TextParams style;
        style.fontName = testing::testFontFamily;
        style.fontSize = 30;
        parts.settings->setTextStyle(style);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        testing::finishMainTurn();
    }

    // Rounds to whole pixels and maps through the widget, so tests can give canvas coordinates
    // wherever the window has been placed.
    QPoint onScreen(const QPointF& canvasPoint) const { return canvas->mapToGlobal(canvasPoint.toPoint()); }

    void useTool(CanvasItemType tool)
    {
        // A setting reaches the models manager one main turn after the call, so a click sent
        // without this wait would still use the former tool.
        parts.settings->setCurrentAnnotationType(tool);
        testing::finishMainTurn();
    }

    std::vector<AnnotationModel> stored() const { return parts.modelsManager->allModels(); }

    // Drags with the real mouse and waits for the release to be taken.
    void drag(const QPointF& from, const QPointF& to)
    {
        XInput::drag(onScreen(from), onScreen(to));
        settle();
    }

    void click(const QPointF& at)
    {
        XInput::click(onScreen(at));
        settle();
    }

    // A fixed wait rather than a condition, because several tests go on to check that nothing was
    // stored, and that gives no event to wait for.
    static void settle() { testing::processEventsFor(150ms); }

    // Clicks with the text tool and types the keys (as xdotool names them)
    // into the new text once its editor has the focus; returns the text's id.
    QString typeNewText(const QPointF& at, const QStringList& keys)
    {
        useTool(CanvasItemType::text);
        click(at);
        const std::optional<Text>& typed =
            parts.modelsManager->mouseInteractionHandler().textAnnotationsManager().editingText();
        if (!typed)
            return {};
        const QString id = typed->id;
        TextAnnotationView* editor = canvas->textEditor(id);
        // Keys go to whichever widget has the focus, so typing starts only once the editor has it.
        // If it never does, the empty id tells the caller, which asserts on it.
        if (!editor || !testing::processEventsUntil([&] { return editor->textView()->hasFocus(); }))
            return {};
        for (const QString& key : keys)
            XInput::key(key);
        settle();
        return id;
    }

    QWidget window;
    PressCounter below{&window};
    AnnotationsCanvasFactory::Canvas made = AnnotationsCanvasFactory::instantiate();
    // Releasing the pointer hands the canvas over to the window, which deletes it as its child.
    // Members are destroyed in reverse order, so the factory's parts go first and the canvas
    // outlives them.
    DrawableCanvasView* canvas = made.canvasView.release();
    AnnotationsManagingParts& parts = made.parts;
};

TEST(CanvasFactory, AFreshCanvasHasTheDefaultsAndTakesNewSettingsOneMainTurnLater)
{
    const auto [canvasView, parts] = AnnotationsCanvasFactory::instantiate();
    // The factory leaves size and parent to the host, which is why the fixture sets both itself.
    EXPECT_EQ(canvasView->size(), QSize(0, 0));
    EXPECT_FALSE(canvasView->parent());
    const annotations::Settings& settings = *parts.settings;
    EXPECT_EQ(settings.currentAnnotationTypeSubject().value(), CanvasItemType::arrow);
    EXPECT_EQ(settings.createColorSubject().value(), ModelColor::colorFromRelative(255, 74, 1, 1));
    EXPECT_EQ(settings.textStyleSubject().value().fontName, QStringLiteral("HelveticaNeue-Bold"));
    EXPECT_EQ(settings.textStyleSubject().value().fontSize, 30);
    EXPECT_EQ(settings.obfuscateType().value(), ObfuscateType::solid());
    EXPECT_TRUE(settings.isUserInteractionEnabled().value());
    EXPECT_FALSE(parts.history->canUndo());
    EXPECT_FALSE(parts.history->canRedo());
    EXPECT_EQ(parts.analytics->totalAnnotationsCount(), 0);

    // The view hears of interaction from the models manager, one more turn later.
    std::optional<bool> viewWhenTheManagerHeard;
    // Records the view's state at the moment the manager reports false. Enabled values are
    // skipped, so the variable stays empty until the switch-off arrives.
    const Cancellable watching = parts.modelsManager->isUserInteractionEnabled().sink([&](bool isEnabled) {
        if (!isEnabled)
            viewWhenTheManagerHeard = canvasView->isUserInteractionEnabled();
    });
    settings.setCurrentAnnotationType(CanvasItemType::rect);
    settings.setIsUserInteractionEnabled(false);
    EXPECT_EQ(parts.modelsManager->createModeSubject().value(), CanvasItemType::arrow) << "not within the call";
    EXPECT_TRUE(parts.modelsManager->isUserInteractionEnabled().value());
    testing::finishMainTurn();
    EXPECT_EQ(parts.modelsManager->createModeSubject().value(), CanvasItemType::rect);
    // True means both that the manager has heard of the change and that the view was still enabled
    // at that moment. The view's own change is then waited for separately.
    EXPECT_EQ(viewWhenTheManagerHeard, true);
    ASSERT_TRUE(testing::processEventsUntil([&] { return !canvasView->isUserInteractionEnabled(); }));
}

TEST(CanvasFactory, CanvasesBuiltWithOneHistoryShareOneUndoStack)
{
    const auto history = std::make_shared<SharedHistory>();
    const auto first = AnnotationsCanvasFactory::instantiate(history);
    const auto second = AnnotationsCanvasFactory::instantiate(history);
    EXPECT_EQ(first.parts.history, history);
    EXPECT_EQ(second.parts.history, history);

    const Arrow arrow{.id = "A", .color = ModelColors::orange, .origin = {10, 10}, .to = {100, 50}};
    const Number badge{.id = "N", .color = ModelColors::orange, .origin = {10, 10}, .to = {40, 40}, .value = 1};
    first.parts.modelsManager->update(arrow, true);
    testing::finishMainTurn();
    second.parts.modelsManager->update(badge, true);
    testing::finishMainTurn();

    // The shared stack now holds the arrow below the badge. The first undo empties the second
    // canvas and the next one empties the first. The single redo brings back the arrow alone, so
    // the badge's step is still there to redo.
    history->performUndo();
    EXPECT_TRUE(second.parts.modelsManager->allModels().empty()) << "the most recent change goes first";
    EXPECT_EQ(first.parts.modelsManager->allModels().size(), 1U);
    history->performUndo();
    EXPECT_TRUE(first.parts.modelsManager->allModels().empty());
    EXPECT_FALSE(history->canUndo());
    history->performRedo();
    EXPECT_EQ(first.parts.modelsManager->allModels().size(), 1U);
    EXPECT_TRUE(history->canRedo());
}

TEST_F(CanvasFactoryTest, ADragDrawsOnlyPastItsToolsDistanceAndItsReleaseIsOneUndoStep)
{
    struct Case {
        CanvasItemType tool;
        double tooShort, longEnough;
    };
    // Each tool is tried one point below its limit and exactly on it: the arrow needs 10 points
    // and the rectangle 5. The short drag runs across and the long one down, so the limit cannot
    // depend on one axis alone.
    for (const Case& sample : {Case{CanvasItemType::arrow, 9, 10}, Case{CanvasItemType::rect, 4, 5}}) {
        SCOPED_TRACE(static_cast<int>(sample.tool));
        useTool(sample.tool);
        drag({100, 100}, {100 + sample.tooShort, 100});
        EXPECT_TRUE(stored().empty());
        EXPECT_FALSE(parts.history->canUndo());

        drag({100, 100}, {100, 100 + sample.longEnough});
        ASSERT_EQ(stored().size(), 1U);
        // Kept as a copy, because the undo below empties the store and the redone model has to be
        // compared with the one first drawn.
        const AnnotationModel drawn = stored().front();
        EXPECT_EQ(drawn.points().front(), (AnnotationPoint{100, 100})) << "drawn from the press point";
        EXPECT_EQ(drawn.points().back(), (AnnotationPoint{100, 100 + sample.longEnough}));

        parts.history->performUndo();
        EXPECT_TRUE(stored().empty());
        EXPECT_FALSE(parts.history->canUndo()) << "one step";
        parts.history->performRedo();
        ASSERT_EQ(stored().size(), 1U);
        EXPECT_EQ(stored().front().id(), drawn.id());
        // The next round begins by expecting an empty store and nothing to undo, so the annotation
        // of this one has to go.
        parts.modelsManager->removeAll();
    }
}

TEST_F(CanvasFactoryTest, AFastPenDragIsOneUnbrokenStrokeThroughEveryTurn)
{
    useTool(CanvasItemType::pen);
    // Far steps with nothing taken in between, as a quick hand gives them.
    const QPointF turns[] = {{40, 150}, {120, 60}, {200, 240}, {280, 60}, {360, 150}};
    // No events are handled between these calls, so the canvas gets the whole stroke at once. The
    // loop begins with the press point again, and only the release is followed by a wait.
    XInput::moveTo(onScreen(turns[0]));
    XInput::press(1);
    for (const QPointF& turn : turns)
        XInput::moveTo(onScreen(turn));
    XInput::release(1);
    ASSERT_TRUE(testing::processEventsUntil([&] { return !stored().empty(); }));
    // Unselected, the stroke shows without the selection's dashes.
    parts.modelsManager->deselect();
    settle();

    const QImage shown = canvas->grab().toImage();
    const QColor ink = toQColor(ModelColors::orange);
    for (std::size_t index = 1; index < std::size(turns); ++index) {
        const QLineF segment(turns[index - 1], turns[index]);
        // Walks each straight segment in steps of a hundredth and requires the full ink colour at
        // every sample. The first and last twentieth are left out, so nothing is claimed about the
        // pixels right at the turns. On the first segment, t = 0.5 is the point (80, 105).
        for (qreal t = 0.05; t < 0.95; t += 0.01) {
            const QPoint point = segment.pointAt(t).toPoint();
            ASSERT_EQ(shown.pixelColor(point), ink) << "a gap at " << point.x() << ", " << point.y();
        }
    }
}

TEST_F(CanvasFactoryTest, ClicksWithTheNumberToolPlaceBadgesOneTwoThree)
{
    useTool(CanvasItemType::number);
    // The points are at least 100 apart and a badge is 30 wide, so no click lands on an earlier
    // badge.
    for (const QPointF at : {QPointF(60, 60), QPointF(160, 60), QPointF(260, 200)})
        click(at);
    const std::vector<Number> badges = badgesOf(stored());
    ASSERT_EQ(badges.size(), 3U);
    for (std::size_t i = 0; i < badges.size(); ++i)
        EXPECT_EQ(badges[i].value, qint64(i + 1));
    const Number& last = badges[2];
    // The last click was at (260, 200). Half of the 30 point side taken off each coordinate gives
    // the corner (245, 185).
    EXPECT_EQ(QRectF(QPointF(last.origin.x, last.origin.y), QPointF(last.to.x, last.to.y)),
              QRectF(245, 185, 30, 30))
        << "a badge is centred on its click";
}

TEST_F(CanvasFactoryTest, TypedTextIsStoredByTheNextClickAndABlankOneVanishes)
{
    std::vector<bool> editing;
    const Cancellable listening =
        parts.settings->textViewIsEditingPublisher().sink([&](bool isEditing) { editing.push_back(isEditing); });
    const QString id = typeNewText({40, 60}, {"shift+h", "i"});
    ASSERT_FALSE(id.isEmpty());
    // Exactly one value: subscribing reports nothing by itself, and two typed keys do not announce
    // the edit again.
    EXPECT_EQ(editing, std::vector<bool>{true});
    const TextAnnotationView* editor = canvas->textEditor(id);
    // The text being typed is already painted under its id although it is not stored yet, so the
    // editor and the layer can be compared by that id.
    const auto* painted = dynamic_cast<const TextAnnotationLayer*>(canvas->painterCanvas().drawable(id));
    ASSERT_NE(painted, nullptr);
    EXPECT_EQ(QRectF(editor->geometry()).size(), painted->frame().size()) << "the editor lies over the painted text";
    EXPECT_TRUE(stored().empty()) << "nothing is stored while typing";

    // A click away from the text ends the edit, and this is what stores it.
    click({300, 250});
    const std::vector<AnnotationModel> models = stored();
    ASSERT_EQ(models.size(), 1U);
    const Text* text = models.front().as<Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, QStringLiteral("Hi"));
    EXPECT_EQ(text->id, id);
    EXPECT_EQ(editing.back(), false);
    parts.history->performUndo();
    EXPECT_TRUE(stored().empty()) << "one step";

    // The text tool is still chosen and the undo has cleared the canvas, so this click opens a new
    // blank text. The next click closes it, and the empty list of drawables shows that it does not
    // open another.
    click({40, 60});
    click({300, 250});
    EXPECT_TRUE(stored().empty()) << "a blank text is dropped";
    EXPECT_TRUE(canvas->allDrawables().empty());
}

// Undo typed into a text takes its typing back as one step of the canvas's
// history, ending the edit; redo, typed into the next text, brings it back.
TEST_F(CanvasFactoryTest, UndoInATextTakesItsTypingBackAsOneStepAndRedoBringsItBack)
{
    // Gives the history a step older than the typing. An undo that took back more than the text
    // would remove this rectangle too and fail the count of 1 below.
    useTool(CanvasItemType::rect);
    drag({200, 150}, {300, 250});
    ASSERT_EQ(stored().size(), 1U);
    const QString id = typeNewText({40, 60}, {"a", "b", "c"});
    ASSERT_FALSE(id.isEmpty());
    const MouseInteractionHandler& handler = parts.modelsManager->mouseInteractionHandler();
    // Gives nothing when no stored model has the id, which keeps a missing text apart from a
    // stored one that is empty.
    const auto typedText = [&]() -> std::optional<QString> {
        for (const AnnotationModel& model : stored()) {
            if (model.id() == id)
                return model.as<Text>()->text;
        }
        return std::nullopt;
    };
    // The key typed into the text being typed, or into a new blank one.
    const auto typeKey = [&](const QString& key) {
        // Only the first undo goes into the text with the typed letters. That key ends the edit,
        // so the redo and every later key need a fresh blank text, opened at (40, 200), clear of
        // the rectangle.
        if (!handler.isTextEditing()) {
            ASSERT_FALSE(typeNewText({40, 200}, {}).isEmpty());
        }
        XInput::key(key);
        ASSERT_TRUE(testing::processEventsUntil([&] { return !handler.isTextEditing(); })) << "the text ended";
    };

    // Both rounds work on the same text: the redo that ends the first round brings back what the
    // second round's undo takes away.
    for (const QString& redoKey : {QStringLiteral("ctrl+y"), QStringLiteral("ctrl+shift+z")}) {
        SCOPED_TRACE(redoKey.toStdString());
        typeKey(QStringLiteral("ctrl+z"));
        EXPECT_EQ(stored().size(), 1U) << "only the rectangle is left";
        EXPECT_EQ(canvas->painterCanvas().drawable(id), nullptr) << "no empty frame stays";
        EXPECT_EQ(canvas->allDrawables().size(), 1U) << "nor a blank text";

        typeKey(redoKey);
        EXPECT_EQ(stored().size(), 2U);
        EXPECT_EQ(typedText(), QStringLiteral("abc")) << "the text came back";
        EXPECT_EQ(canvas->allDrawables().size(), 2U);
    }
}

TEST_F(CanvasFactoryTest, WithInteractionSwitchedOffClicksFallThroughTheCanvas)
{
    std::vector<QPointF> downs;
    canvas->commonCancellables() += canvas->mouseDownSubject().sink([&](const QPointF& at) { downs.push_back(at); });
    parts.settings->setIsUserInteractionEnabled(false);
    // One turn carries the setting to the models manager and another is given for the view to
    // follow, so both have to pass before the mouse moves.
    testing::finishMainTurn();
    testing::finishMainTurn();

    drag({100, 100}, {200, 150});
    click({60, 60});
    // One press comes from the drag and one from the click. Both reach the widget below, while the
    // canvas reports no mouse down of its own.
    EXPECT_EQ(below.presses, 2);
    EXPECT_TRUE(downs.empty());
    EXPECT_TRUE(stored().empty());
}

TEST_F(CanvasFactoryTest, ResizingTheCanvasRescalesItsAnnotations)
{
    drag({40, 30}, {200, 130});
    ASSERT_EQ(stored().size(), 1U);
    canvas->resize(800, 300);
    testing::finishMainTurn();
    ASSERT_EQ(stored().size(), 1U);
    // The width went from 400 to 800 while the height stayed at 300, so x doubles from 40 to 80
    // and from 200 to 400, and y keeps its values.
    EXPECT_EQ(stored().front().points(), (std::vector<AnnotationPoint>{{80, 30}, {400, 130}}));
    EXPECT_EQ(stored().front().lineWidth(), 10);
}

TEST_F(CanvasFactoryTest, AnObfuscationDraggedOverAnImageIsFilledFromThatImage)
{
    QImage screen(400, 300, QImage::Format_RGB32);
    screen.fill(QColor(30, 160, 60));
    parts.settings->setObfuscateType(ObfuscateType::imagePattern(screen));
    useTool(CanvasItemType::obfuscate);

    drag({50, 50}, {200, 150});
    ASSERT_EQ(stored().size(), 1U);
    // The point (120, 100) lies well inside the dragged area. Each call grabs the canvas anew, so
    // the check can wait for the fill to appear.
    const auto colourInside = [&] { return canvas->grab().toImage().pixelColor(120, 100); };
    EXPECT_TRUE(testing::processEventsUntil([&] { return colourInside() == QColor(30, 160, 60); }))
        << colourInside().name().toStdString();
    // A point outside the dragged area stays fully transparent, so the image is not painted over
    // the whole canvas.
    EXPECT_EQ(canvas->grab().toImage().pixelColor(20, 20).alpha(), 0);
}

// An arrow, a rectangle in another colour, a badge and a text drawn with the
// mouse over a picture, in light and dark palettes; the window is saved next
// to the test program for a look.
TEST_F(CanvasFactoryTest, WhatTheMouseDrawsShowsOverAPictureInLightAndDarkPalettes)
{
    tests::showStripes(below);

    // Each new annotation is selected, and a new colour would go to it; a
    // badge or a text is placed only where no selection is cleared.
    drag({30, 30}, {150, 110});
    parts.modelsManager->deselect();
    useTool(CanvasItemType::rect);
    parts.settings->setColor(ModelColors::green);
    drag({190, 30}, {300, 100});
    parts.modelsManager->deselect();
    useTool(CanvasItemType::number);
    click({340, 60});
    parts.modelsManager->deselect();
    ASSERT_FALSE(typeNewText({40, 180}, {"shift+o", "k"}).isEmpty());
    click({380, 280});
    ASSERT_EQ(stored().size(), 4U);

    const QPalette original = QApplication::palette();
    // The annotations are drawn once and grabbed under each palette, so the same expected colours
    // in both rounds show that the palette does not tint them.
    for (const tests::Look& look : tests::lightAndDarkLooks()) {
        SCOPED_TRACE(look.name);
        QApplication::setPalette(look.palette);
        testing::processEventsFor(100ms);
        const QImage shot = window.grab().toImage();
        shot.save(QCoreApplication::applicationDirPath() + "/canvas-factory-sample-" + look.name + ".png");

        // The grab is of the whole window, so canvas points have to be shifted by the canvas's
        // place in it.
        const QPoint origin = canvas->pos();
        for (const QPoint empty : {origin + QPoint(250, 250), origin + QPoint(380, 150)})
            EXPECT_EQ(shot.pixelColor(empty), tests::stripeColor(empty.x())) << "the canvas has no ground";
        EXPECT_EQ(shot.pixelColor(origin + QPoint(190, 65)), toQColor(ModelColors::green)) << "the rectangle's side";
        // The shaft runs from (30, 30) to (150, 110), falling 2 for every 3 across. At x = 70 that
        // gives y = 56.7, rounded to 57.
        EXPECT_EQ(shot.pixelColor(origin + QPoint(70, 57)), toQColor(ModelColors::orange)) << "the arrow's shaft";
    }
    // The palette belongs to the whole application and would otherwise stay in force for the tests
    // that follow.
    QApplication::setPalette(original);
}

TEST_F(CanvasFactoryTest, ACanvasWhosePartsAreDroppedTakesNoMoreEdits)
{
    const std::weak_ptr<ModelsManager> manager = parts.modelsManager;
    const std::weak_ptr<SharedHistory> history = parts.history;
    // The fixture's parts are a reference into what the factory returned, so this lets go of the
    // host's only hold on them. The canvas itself stays in the window.
    parts = {};
    EXPECT_TRUE(manager.expired()) << "nothing else holds the models manager";
    EXPECT_TRUE(history.expired());

    drag({100, 100}, {200, 150});
    click({60, 60});
    EXPECT_TRUE(canvas->allDrawables().empty());
    // The presses of the drag and the click stop at the canvas, unlike with interaction switched
    // off, where both would reach the widget below.
    EXPECT_EQ(below.presses, 0) << "the canvas still takes the mouse";
}

} // namespace
} // namespace orvel
