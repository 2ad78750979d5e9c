/*
 * Exercises the annotation layer, alone or inside its window, from the tables of its tools to
 * drawing, undo, the tool menu and the hot keys. Tests set a tool or colour on the controller and
 * read the effect back from the canvas settings in annotationsParts(), from the menu, or from a
 * recording delegate. Drawing is done with real mouse drags through the X server, so these tests
 * wait for the window to be exposed first and for the models manager to change afterwards.
 * Services come from the shared container, which the fixture fills before each test and empties
 * after it.
 */
#include "app/annotationtools/AnnotationColorsHelper.h"
#include "app/annotationtools/AnnotationModeTraits.h"
#include "app/annotationtools/AnnotationViewController.h"
#include "app/annotationtools/AnnotationWindowController.h"
#include "app/core/NotificationNames.h"
#include "app/core/settings/AnnotationModes.h"
#include "app/core/settings/Settings.h"
#include "app/testing/DefaultShortcuts.h"
#include "app/testing/RecordingLog.h"

#include "Platform/container/ServiceContainer.h"
#include "Platform/defaults/UserDefaults.h"
#include "Platform/notifications/NotificationCenter.h"
#include "Platform/testing/EventLoop.h"
#include "Platform/testing/XInput.h"

#include <QTest>

#include <gtest/gtest.h>

namespace orvel {
namespace {

namespace XInput = testing::XInput;

struct ModeRow {
    AnnotationMode mode;
    const char* rawValue;
    int index;
    CanvasItemType itemType;
};

TEST(AnnotationModes, EachToolHasItsStoredNameItsPlaceAndItsCanvasItem)
{
    const std::vector<ModeRow> table = {
        {AnnotationMode::arrow, "arrow", 0, CanvasItemType::arrow},
        {AnnotationMode::rectangle, "rectangle", 1, CanvasItemType::rect},
        {AnnotationMode::pen, "pen", 2, CanvasItemType::pen},
        {AnnotationMode::text, "text", 3, CanvasItemType::text},
        {AnnotationMode::credentials, "obfuscate", 4, CanvasItemType::obfuscate},
        {AnnotationMode::highlight, "highlight", 5, CanvasItemType::highlight},
        {AnnotationMode::number, "number", 6, CanvasItemType::number},
    };
    // A tool added to allCases fails here until it has a row in the table.
    ASSERT_EQ(AnnotationModes::allCases.size(), table.size());
    for (const ModeRow& row : table) {
        SCOPED_TRACE(row.rawValue);
        // Name and position are each checked in both directions, so that a stored tool is read
        // back as the same one.
        EXPECT_EQ(rawValue(row.mode), QString::fromLatin1(row.rawValue));
        EXPECT_EQ(fromRawValue<AnnotationMode>(QString::fromLatin1(row.rawValue)), row.mode);
        EXPECT_EQ(AnnotationModes::index(row.mode), row.index);
        EXPECT_EQ(AnnotationModes::fromIndex(row.index), row.mode);
        EXPECT_EQ(AnnotationModes::canvasItemType(row.mode), row.itemType);
    }
    // Only stored names are read, so the name of the enumerator gives nothing.
    EXPECT_EQ(fromRawValue<AnnotationMode>(QStringLiteral("credentials")), std::nullopt);
    // The seven tools take the positions 0 to 6, which makes 7 and -1 the nearest ones outside.
    // Both give no tool instead of wrapping round or being clamped.
    EXPECT_EQ(AnnotationModes::fromIndex(7), std::nullopt);
    EXPECT_EQ(AnnotationModes::fromIndex(-1), std::nullopt);
    // No tool means no canvas item; the empty optional is spelled out with its type to ask for
    // exactly that case.
    EXPECT_EQ(AnnotationModes::canvasItemType(std::optional<AnnotationMode>()), std::nullopt);
}

// What the capture scene hears of tool picks.
class RecordingToolPicks final : public QObject, public AnnotationViewControllerDelegate {
public:
    void annotationColorsDidChange(const std::vector<AnnotationColor>&) override {}
    void selectedAnnotationColorDidChange(const AnnotationColor&) override {}
    // Recorded as the number of the mode, so that picks and toggles fit in one list and their
    // order can be checked.
    void selectAnnotationMode(AnnotationMode mode) override { picks << QString::number(int(mode)); }
    void toggleAnnotationMode() override { picks << QStringLiteral("toggle"); }
    void textEditingDidBegin() override {}
    void textEditingDidEnd() override {}

    QStringList picks;
};

// Annotation windows as the capture scene makes them, over a window's worth
// of the test screen.
class AnnotationLayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ServiceContainer& container = ServiceContainer::shared();
        container.removeAll();
        // Registered as an instance, so that a test can read the messages in the same log that the
        // layer writes to.
        container.registerInstance<LogService>(QStringLiteral("logService"), log);
        testing::registerHotKeySettings();
        container.registerType<SettingsService, Settings>(QStringLiteral("settingsService"));
    }
    void TearDown() override { ServiceContainer::shared().removeAll(); }

    // A window over the rectangle taking the mouse with the tool.
    static std::unique_ptr<AnnotationWindowController> shownWindow(const QRect& frame, AnnotationMode mode)
    {
        std::unique_ptr<AnnotationWindowController> controller = AnnotationWindowController::makeAnnotationWindowController();
        QImage picture(frame.size(), QImage::Format_RGB32);
        // A new QImage has undefined pixels until it is filled.
        picture.fill(Qt::white);
        controller->contentViewController()->setImage(picture);
        controller->window()->setGeometry(frame);
        controller->window()->show();
        // Two switches decide about the mouse: this one for the window, and that of the canvas,
        // which follows the tool set on the next line.
        controller->setIgnoresMouseEvents(false);
        controller->setAnnotationMode(mode);
        return controller;
    }

    // Processes events until the condition holds, for at most five seconds, so a test goes on as
    // soon as its drag has arrived.
    static bool waitFor(const std::function<bool()>& condition)
    {
        return testing::processEventsUntil(condition, std::chrono::seconds(5));
    }

    std::shared_ptr<testing::RecordingLog> log = std::make_shared<testing::RecordingLog>();
};

TEST_F(AnnotationLayerTest, TheCanvasStartsWithTheTextStyleOfTheSettingsAndNoMouse)
{
    // Has to be stored before the layer is made, because the test looks at the style that the
    // canvas starts with.
    UserDefaults::standard().setValue(QStringLiteral("textAnnotationsFontName"), QStringLiteral("DejaVuSans-Bold"));
    AnnotationViewController layer(AnnotationsCanvasFactory::instantiate());
    const annotations::Settings& settings = *layer.annotationsParts().settings;

    // Apart from the font's name and size, the style must equal the empty one, so a further field
    // filled from elsewhere would fail the comparison.
    TextParams expected = TextParams::empty();
    expected.fontName = QStringLiteral("DejaVuSans-Bold");
    expected.fontSize = 30;
    EXPECT_EQ(settings.textStyleSubject().value(), expected);
    EXPECT_FALSE(settings.isUserInteractionEnabled().value());
    EXPECT_EQ(layer.windowFrame(), std::nullopt) << "no window of its own yet";
    // The standard defaults are shared, so the font is taken out again for the tests that follow.
    UserDefaults::standard().removeObject(QStringLiteral("textAnnotationsFontName"));
}

// An empty canvas takes the mouse only with a tool; once something is drawn
// it keeps the mouse without one, so the marks stay movable.
TEST_F(AnnotationLayerTest, TheCanvasTakesTheMouseWithAToolOrOnceItHoldsAnnotations)
{
    const auto window = shownWindow(QRect(100, 100, 400, 300), AnnotationMode::rectangle);
    AnnotationViewController& layer = *window->contentViewController();
    const annotations::Settings& settings = *layer.annotationsParts().settings;
    EXPECT_TRUE(settings.isUserInteractionEnabled().value());
    EXPECT_EQ(settings.currentAnnotationTypeSubject().value(), CanvasItemType::rect);

    // Nothing has been drawn yet, so giving up the tool gives up the mouse as well.
    window->setAnnotationMode(std::nullopt);
    EXPECT_FALSE(settings.isUserInteractionEnabled().value());
    EXPECT_EQ(settings.currentAnnotationTypeSubject().value(), std::nullopt);

    window->setAnnotationMode(AnnotationMode::rectangle);
    // The X server sends the drag to whatever window lies under the pointer, so this one has to be
    // on the screen first. The extra 200 ms lets events still on their way be handled.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window->window()));
    testing::processEventsFor(std::chrono::milliseconds(200));
    // The points are on the screen, not in the window. The frame covers 100 to 499 across and 100
    // to 399 down, so the whole drag stays inside it.
    XInput::drag(QPoint(150, 150), QPoint(300, 250));
    ASSERT_TRUE(waitFor([&] { return layer.annotationsParts().modelsManager->containsAnnotations(); }));
    // The same call as before the drag, but now the canvas holds a rectangle, and so the mouse
    // stays on.
    window->setAnnotationMode(std::nullopt);
    EXPECT_TRUE(settings.isUserInteractionEnabled().value());
}

TEST_F(AnnotationLayerTest, TwoWindowsHaveTheirOwnCanvasesAndHistories)
{
    // The frames lie side by side, from 50 to 349 and from 450 to 749 across, so a drag in one
    // cannot touch the other.
    const auto first = shownWindow(QRect(50, 100, 300, 300), AnnotationMode::arrow);
    const auto second = shownWindow(QRect(450, 100, 300, 300), AnnotationMode::arrow);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(first->window()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(second->window()));
    testing::processEventsFor(std::chrono::milliseconds(200));
    const AnnotationsManagingParts& firstParts = first->contentViewController()->annotationsParts();
    const AnnotationsManagingParts& secondParts = second->contentViewController()->annotationsParts();

    XInput::drag(QPoint(100, 150), QPoint(250, 300));
    ASSERT_TRUE(waitFor([&] { return firstParts.modelsManager->containsAnnotations(); }));
    EXPECT_TRUE(firstParts.history->canUndo());
    EXPECT_FALSE(secondParts.modelsManager->containsAnnotations());
    EXPECT_FALSE(secondParts.history->canUndo());

    // The history of the second window is empty, so this undo has nothing to take back and must
    // not reach the drawing in the first.
    second->contentViewController()->undo();
    EXPECT_TRUE(firstParts.modelsManager->containsAnnotations()) << "an undo in one leaves the other alone";
    first->contentViewController()->undo();
    EXPECT_TRUE(waitFor([&] { return !firstParts.modelsManager->containsAnnotations(); }));
}

TEST_F(AnnotationLayerTest, PickingTheCurrentToolAgainEndsAnnotating)
{
    AnnotationViewController layer(AnnotationsCanvasFactory::instantiate());
    RecordingToolPicks scene;
    layer.setDelegate(&scene);

    // With no tool set, the pen is reported as a pick. Once the test has set it, as a host would,
    // picking it again gives "toggle", while the number tool differs from the pen and is a plain
    // pick again.
    layer.annotationModeSelected(AnnotationMode::pen);
    layer.setAnnotationMode(AnnotationMode::pen);
    layer.annotationModeSelected(AnnotationMode::pen);
    layer.annotationModeSelected(AnnotationMode::number);

    EXPECT_EQ(scene.picks, (QStringList{QString::number(int(AnnotationMode::pen)), QStringLiteral("toggle"),
                                        QString::number(int(AnnotationMode::number))}));
}

// What the capture scene hears from the tool menu.
struct RecordingMenuChoices final : QObject, AnnotationMenuDelegate {
    void annotationMenuDidSelectTool(AnnotationMode mode) override { choices << QString::number(int(mode)); }
    void annotationMenuDidSelectColor(int index) override { choices << QStringLiteral("colour %1").arg(index); }
    QStringList choices;
};

// The menu as a user sees it: each swatch as its colour and key, "*" on the
// selected one, and the checked tools.
QStringList menuState(AnnotationMenu& menu)
{
    // Swatches come first in board order, then the checked tools. A chosen violet reads "#6061ed
    // 5*", and a checked pen adds "Pen checked" at the end.
    QStringList state;
    const ColorPickersBoardView& board = menu.colorPickerMenuItem().colorPickersView();
    for (const ColorPickerView* swatch : board.pickerViews())
        state << swatch->color().toRgb().name() + QLatin1Char(' ') + swatch->desc()
                     + (swatch == board.selectedPickerView() ? QStringLiteral("*") : QString());
    for (const QAction* item : menu.actions()) {
        // The mode is dereferenced without a test, so a checked entry must be one that stands for
        // a tool.
        if (item->isChecked())
            state << AnnotationModes::title(*AnnotationMenu::mode(*item)) + QStringLiteral(" checked");
    }
    return state;
}

// One change to the layer and the whole state the menu must show after it, including what earlier
// steps left. An empty checkedTools means that no tool is checked.
struct MenuStep {
    const char* what;
    std::function<void(AnnotationViewController&)> apply;
    int selectedSwatch;
    QStringList checkedTools;
};

// The layer keeps its tool menu in step with the colours, the chosen colour
// and the tool, whether the menu is made before them (as the capture scene
// does) or only after; the menu reports none of that to the scene.
TEST_F(AnnotationLayerTest, TheToolMenuFollowsTheColoursTheChosenColourAndTheTool)
{
    const std::vector<AnnotationColor> palette = AnnotationColorsHelper::defaultColors();
    // The steps build on each other. The five colours have positions 0 to 4, so selectColor(5)
    // changes nothing and swatch 3 stays chosen through the steps that follow, even when the
    // colours are reloaded.
    const std::vector<MenuStep> steps = {
        {"the colours are set, the first chosen",
         [&](AnnotationViewController& layer) {
             // These two calls alone have to leave the first swatch selected, as no colour is
             // chosen in this step.
             layer.setAnnotationColors(palette);
             layer.reloadAnnotationColors();
         },
         0, {}},
        {"the fourth colour is chosen", [](AnnotationViewController& layer) { layer.selectColor(3); }, 3, {}},
        {"a colour outside the list", [](AnnotationViewController& layer) { layer.selectColor(5); }, 3, {}},
        {"a tool", [](AnnotationViewController& layer) { layer.setAnnotationMode(AnnotationMode::pen); }, 3, {"Pen checked"}},
        {"another tool", [](AnnotationViewController& layer) { layer.setAnnotationMode(AnnotationMode::number); }, 3,
         {"Number checked"}},
        {"the colours again", [](AnnotationViewController& layer) { layer.reloadAnnotationColors(); }, 3,
         {"Number checked"}},
        {"no tool", [](AnnotationViewController& layer) { layer.setAnnotationMode(std::nullopt); }, 3, {}},
    };

    AnnotationViewController layer(AnnotationsCanvasFactory::instantiate());
    RecordingMenuChoices scene;
    // Set before the first step, so that a choice the menu wrongly reported while following the
    // layer would be caught at the end.
    layer.setAnnotationMenuDelegate(&scene);
    ASSERT_EQ(layer.annotationMenuDelegate(), &scene);
    AnnotationViewController laterMenuLayer(AnnotationsCanvasFactory::instantiate());
    for (const MenuStep& step : steps) {
        SCOPED_TRACE(step.what);
        step.apply(layer);
        step.apply(laterMenuLayer);
        QStringList expected;
        // Builds the expected lines from the palette in the format of menuState(). The id of an
        // entry equals its position, so it can be compared with selectedSwatch.
        for (const AnnotationColor& entry : palette) {
            const ColorPickerItem item = ColorPickerItem::from(entry);
            expected << item.color.toRgb().name() + QLatin1Char(' ') + item.hotKeyString
                            + (entry.id == step.selectedSwatch ? QStringLiteral("*") : QString());
        }
        expected << step.checkedTools;
        EXPECT_EQ(menuState(layer.annotationMenu()), expected);
        // A menu made now starts as the other one stands.
        AnnotationViewController madeNow(AnnotationsCanvasFactory::instantiate());
        // Replays the steps up to and including the current one, which is recognised by its
        // address as both loops go over the same vector by reference. The menu is asked for only
        // afterwards, so it has to take up all the changes at once.
        for (const MenuStep& earlier : steps) {
            earlier.apply(madeNow);
            if (&earlier == &step)
                break;
        }
        EXPECT_EQ(menuState(madeNow.annotationMenu()), expected) << "made after the changes";
    }
    EXPECT_TRUE(scene.choices.isEmpty()) << "the layer's own choices are not the user's";
}

TEST_F(AnnotationLayerTest, TheToolMenuShowsChangedKeysOnceTheSettingsSaySo)
{
    std::shared_ptr<HotKeySettingsService> keys
        = ServiceContainer::shared().resolve<HotKeySettingsService>(QStringLiteral("hotkeySettingsService"));
    // Stores the pen's key explicitly, so that the test does not depend on which shortcuts are set
    // at the start.
    keys->setKeyCombo(KeyCombo(HotKeyChar::p, ModifierFlags{}), ShortcutKey::annotationTypePen);
    AnnotationViewController layer(AnnotationsCanvasFactory::instantiate());
    // Searches the menu anew on each call, since an update may replace the entries and leave an
    // old pointer dangling. An empty string means that there is no entry for the pen.
    const auto penEntry = [&] {
        for (const QAction* item : layer.annotationMenu().actions()) {
            if (AnnotationMenu::mode(*item) == AnnotationMode::pen)
                return item->text();
        }
        return QString();
    };
    // Also brings the menu into being before the key changes, so that what follows tests an update
    // and not a menu made with the new key.
    ASSERT_EQ(penEntry(), QStringLiteral("Pen\tp"));

    keys->setKeyCombo(KeyCombo(HotKeyChar::k, ModifierFlags{}), ShortcutKey::annotationTypePen);
    // The change is announced by hand, which is the signal for the layer to bring its menu up to
    // date.
    NotificationCenter::defaultCenter().post(NotificationNames::hotKeysSettingsWereUpdated);
    EXPECT_EQ(penEntry(), QStringLiteral("Pen\tk"));
    // Puts the default key back, so that k does not stay behind in the stored shortcuts.
    keys->setKeyCombo(ShortcutKeys::defaultKeyCombo(ShortcutKey::annotationTypePen), ShortcutKey::annotationTypePen);
}

// Counts the share requests. The test lets it die before the window does, to see what the window
// does with a delegate that is gone.
struct RecordingShares final : QObject, AnnotationWindowControllerDelegate {
    void shareSelection() override { ++shares; }
    int shares = 0;
};

// The window's named commands: five pick their tool for the canvas, and
// share goes to the scene while there is one.
TEST_F(AnnotationLayerTest, TheWindowsCommandsPickToolsAndShare)
{
    // The window is not shown, since triggering an action directly needs neither focus nor a
    // visible window.
    const auto window = AnnotationWindowController::makeAnnotationWindowController();
    const annotations::Settings& settings = *window->contentViewController()->annotationsParts().settings;
    const std::vector<std::pair<QString, AnnotationMode>> table = {
        {"drawArrow", AnnotationMode::arrow},     {"drawRectangle", AnnotationMode::rectangle},
        {"drawWithPen", AnnotationMode::pen},     {"addText", AnnotationMode::text},
        {"drawCredentials", AnnotationMode::credentials},
    };
    for (const auto& [name, mode] : table) {
        SCOPED_TRACE(name.toStdString());
        QAction* action = window->windowAction(name);
        ASSERT_NE(action, nullptr);
        // Being found by name is not enough: Qt offers an action and its shortcut in a window only
        // if the action has been added to a widget there.
        EXPECT_TRUE(window->window()->actions().contains(action));
        action->trigger();
        // A command has to reach the window, its content and the canvas settings, so each of the
        // three is checked.
        EXPECT_EQ(window->annotationMode(), mode);
        EXPECT_EQ(window->contentViewController()->annotationMode(), mode);
        EXPECT_EQ(settings.currentAnnotationTypeSubject().value(), AnnotationModes::canvasItemType(mode));
    }
    EXPECT_EQ(window->windowAction(QStringLiteral("drawHighlight")), nullptr) << "no command for every tool";

    QAction* share = window->windowAction(QStringLiteral("share"));
    ASSERT_NE(share, nullptr);
    // There is no delegate yet, so the command must pass without effect.
    share->trigger();
    {
        // The block ends the life of the scene while it is still set as the delegate, so the last
        // trigger below checks that the window no longer calls it.
        RecordingShares scene;
        window->setDelegate(&scene);
        share->trigger();
        EXPECT_EQ(scene.shares, 1);
    }
    share->trigger();
    // Credentials was the last row of the table, so it is the tool that was set before sharing.
    EXPECT_EQ(window->annotationMode(), AnnotationMode::credentials) << "sharing leaves the tool alone";
}

TEST_F(AnnotationLayerTest, UndoIsReportedToTheAnalyticsOnce)
{
    AnnotationViewController layer(AnnotationsCanvasFactory::instantiate());
    UndoRedoViewController undoRedo;
    // The two are joined both ways: the control reports its clicks to the layer, and the layer is
    // given the control.
    undoRedo.setDelegate(&layer);
    layer.setUndoRedoView(&undoRedo);

    // click() does nothing on a disabled button, and nothing has been drawn here that would make
    // undo available.
    undoRedo.setUndoEnabled(true);
    undoRedo.undoButton()->click();

    // Reading takes the tap: the first read gives true and the second false, so the order of these
    // lines matters. AnnotationHotKeysTest::type relies on the same behaviour to count each key
    // once.
    EXPECT_EQ(layer.undoAnalyticsTapped().value(), true);
    EXPECT_EQ(layer.undoAnalyticsTapped().value(), false);
    EXPECT_EQ(layer.redoAnalyticsTapped().value(), false);
}

TEST_F(AnnotationLayerTest, NoKeyIsRegisteredWhileTheEmojiPickerIsOpen)
{
    AnnotationViewController layer(AnnotationsCanvasFactory::instantiate());
    // With colours set there are keys that could be registered, so finding none is due to the
    // emoji picker alone.
    layer.setAnnotationColors(AnnotationColorsHelper::defaultColors());
    QWidget owner;
    // As the canvas reports its emoji grid opening.
    layer.annotationsParts().settings->reportEmojiPickerIsPresented(true);

    layer.registerHotKeys(&owner);

    EXPECT_FALSE(layer.hasHotKeys());
    EXPECT_TRUE(log->messages().contains(QStringLiteral("Can't register hot keys. Emoji picker is presented")));
    // The refusal leaves nothing behind: once the picker is reported closed, the same call with
    // the same owner registers the keys.
    layer.annotationsParts().settings->reportEmojiPickerIsPresented(false);
    layer.registerHotKeys(&owner);
    EXPECT_TRUE(layer.hasHotKeys());
}

} // namespace
} // namespace orvel
