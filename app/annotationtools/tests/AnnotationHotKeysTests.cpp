/*
 * Types real key presses into an active overlay widget and checks which action the annotation
 * layer runs for them. RecordingScene is both delegates of the layer and writes each call down as
 * a short string; type() sends one key and returns the strings it brought, with undo and redo read
 * from the layer itself. The table of cases changes the stored shortcuts before registerHotKeys,
 * while the last tests change them afterwards and post the settings notification. SetUp fills the
 * shared service container before it builds the layer, and TearDown takes them down in reverse.
 */
#include "app/annotationtools/AnnotationColorsHelper.h"
#include "app/annotationtools/AnnotationViewController.h"
#include "app/core/NotificationNames.h"
#include "app/core/settings/Settings.h"
#include "app/testing/DefaultShortcuts.h"
#include "app/testing/RecordingLog.h"

#include "Platform/container/ServiceContainer.h"
#include "Platform/notifications/NotificationCenter.h"
#include "Platform/testing/EventLoop.h"
#include "Platform/testing/XInput.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace orvel {
namespace {

namespace XInput = testing::XInput;

// What the capture scene hears from the annotation layer, in order.
class RecordingScene final : public QObject,
                             public AnnotationViewControllerDelegate,
                             public AnnotationActionsDelegate {
public:
    // Ignored, as are the text editing calls below, so that the list holds only picks and actions.
    void annotationColorsDidChange(const std::vector<AnnotationColor>&) override {}
    void selectedAnnotationColorDidChange(const AnnotationColor& color) override
    {
        // The id counts from 0, so the key 3 is recorded as "colour 2".
        events << QStringLiteral("colour %1").arg(color.id);
    }
    void selectAnnotationMode(AnnotationMode mode) override
    {
        // Indexed by the number of the mode, so the names must keep the order of AnnotationMode,
        // and a mode added there needs a name here.
        static const char* const names[] = {"arrow", "rectangle", "pen", "text", "credentials", "highlight", "number"};
        events << QStringLiteral("tool %1").arg(QString::fromLatin1(names[int(mode)]));
    }
    void toggleAnnotationMode() override { events << QStringLiteral("toggle"); }
    void textEditingDidBegin() override {}
    void textEditingDidEnd() override {}

    void captureButtonPressed() override { events << QStringLiteral("capture"); }
    void copyScreenshotByShortcut() override { events << QStringLiteral("copy"); }
    void pinSelectionByShortcut() override { events << QStringLiteral("pin"); }
    void recognizeTextInSelection() override { events << QStringLiteral("recognise text"); }

    QStringList events;
};

// The layer's keys with the shortcuts people get on first start, typed
// through XTEST into a window standing for the capture scene's overlay.
class AnnotationHotKeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ServiceContainer& container = ServiceContainer::shared();
        // The container is shared by the whole process, so registrations left by an earlier test
        // are dropped first.
        container.removeAll();
        container.registerInstance<LogService>(QStringLiteral("logService"), log);
        container.registerType<SettingsService, Settings>(QStringLiteral("settingsService"));
        // Kept so that a test can change the stored shortcuts behind the layer.
        hotKeySettings = orvel::testing::registerHotKeySettingsWithDefaultShortcuts();

        layer = std::make_unique<AnnotationViewController>(AnnotationsCanvasFactory::instantiate());
        layer->setAnnotationColors(AnnotationColorsHelper::defaultColors());
        layer->setDelegate(&scene);
        // One recorder takes both roles, so tools, colours and actions land in a single list in
        // the order they came.
        layer->setActionsDelegate(&scene);

        overlay.setGeometry(100, 100, 300, 200);
        overlay.show();
        overlay.activateWindow();
        // Synthetic keys go to whichever window has the keyboard focus, so typing before the
        // overlay is active would send them elsewhere.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&overlay));
    }
    void TearDown() override
    {
        // As a fixture member the layer would otherwise outlive the services dropped on the next
        // line.
        layer.reset();
        ServiceContainer::shared().removeAll();
    }

    // The events the key brought; the layer's undo and redo are read too.
    QStringList type(const QString& key)
    {
        // Clears what earlier keys brought, so that the result belongs to this key alone.
        scene.events.clear();
        XInput::key(key);
        // The key comes back from the X server as an event. The wait has a fixed length because
        // some cases expect that nothing happens, which leaves no condition to wait for.
        testing::processEventsFor(std::chrono::milliseconds(50));
        QStringList events = scene.events;
        // Reading the value also takes the tap, so an undo seen here is not reported again for the
        // next key.
        if (layer->undoAnalyticsTapped().value().value_or(false))
            events << QStringLiteral("undo");
        if (layer->redoAnalyticsTapped().value().value_or(false))
            events << QStringLiteral("redo");
        return events;
    }

    std::shared_ptr<testing::RecordingLog> log = std::make_shared<testing::RecordingLog>();
    std::shared_ptr<HotKeySettingsService> hotKeySettings;
    // The layer keeps this as its delegate and is reset in TearDown, before the members are
    // destroyed.
    RecordingScene scene;
    std::unique_ptr<AnnotationViewController> layer;
    QWidget overlay;
};

// One row of the key table: a change to the shortcuts, empty for the defaults, the key to type,
// and the events it must bring, where an empty list means that the key does nothing.
struct KeyCase {
    const char* name;
    // Changes of the stored shortcuts before the keys are registered.
    std::function<void(HotKeySettingsService&)> arrange;
    const char* key;
    QStringList expected;
};

// GoogleTest finds this overload by argument lookup and prints the name of the row, where it would
// otherwise print the bytes of the object.
void PrintTo(const KeyCase& keyCase, std::ostream* out)
{
    *out << keyCase.name;
}

class AnnotationKeyTest : public AnnotationHotKeysTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(AnnotationKeyTest, TheKeyRunsItsAction)
{
    // Calling an empty std::function throws, so rows that keep the default shortcuts skip this
    // step.
    if (GetParam().arrange)
        GetParam().arrange(*hotKeySettings);
    // Comes after arrange, so that the keys are made from the changed shortcuts without a
    // notification being posted.
    layer->registerHotKeys(&overlay);
    EXPECT_EQ(type(QString::fromLatin1(GetParam().key)), GetParam().expected);
}

const auto noChange = std::function<void(HotKeySettingsService&)>();

// The name of a row becomes part of its test's name, so it must be unique and made of characters
// that GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(
    Keys, AnnotationKeyTest,
    ::testing::Values(
        KeyCase{"ArrowTool", noChange, "a", {QStringLiteral("tool arrow")}},
        KeyCase{"RectangleTool", noChange, "r", {QStringLiteral("tool rectangle")}},
        KeyCase{"PenTool", noChange, "p", {QStringLiteral("tool pen")}},
        KeyCase{"TextTool", noChange, "t", {QStringLiteral("tool text")}},
        KeyCase{"ObfuscateTool", noChange, "o", {QStringLiteral("tool credentials")}},
        KeyCase{"HighlightTool", noChange, "h", {QStringLiteral("tool highlight")}},
        KeyCase{"NumberTool", noChange, "n", {QStringLiteral("tool number")}},
        KeyCase{"ReturnIsTheCaptureButton", noChange, "Return", {QStringLiteral("capture")}},
        KeyCase{"ControlCCopies", noChange, "ctrl+c", {QStringLiteral("copy")}},
        KeyCase{"TabPins", noChange, "Tab", {QStringLiteral("pin")}},
        KeyCase{"ControlTRecognisesTextNotTheTextTool", noChange, "ctrl+t", {QStringLiteral("recognise text")}},
        KeyCase{"ControlZUndoes", noChange, "ctrl+z", {QStringLiteral("undo")}},
        KeyCase{"ControlYRedoes", noChange, "ctrl+y", {QStringLiteral("redo")}},
        KeyCase{"ControlShiftZRedoesToo", noChange, "ctrl+shift+z", {QStringLiteral("redo")}},
        KeyCase{"ControlShiftZRedoesNothingWhileRedoIsUnset",
                [](HotKeySettingsService& settings) { settings.setKeyCombo(std::nullopt, ShortcutKey::redoAnnotation); },
                "ctrl+shift+z", {}},
        KeyCase{"AShortcutSetToControlShiftZKeepsIt",
                [](HotKeySettingsService& settings) {
                    // ModifierFlag::command is typed as ctrl here. By default this combination is
                    // a second redo key beside ctrl+y, and a shortcut stored for it has to win
                    // over that extra.
                    settings.setKeyCombo(KeyCombo(HotKeyChar::z, ModifierFlag::command | ModifierFlag::shift),
                                         ShortcutKey::pinWindow);
                },
                "ctrl+shift+z", {QStringLiteral("pin")}},
        KeyCase{"OtherControlShiftShortcutsKeepTheirActions",
                [](HotKeySettingsService& settings) {
                    // The extra redo key is tied to z alone, so another letter with the same
                    // modifiers still runs its own shortcut.
                    settings.setKeyCombo(KeyCombo(HotKeyChar::c, ModifierFlag::command | ModifierFlag::shift),
                                         ShortcutKey::copyToPasteboard);
                },
                "ctrl+shift+c", {QStringLiteral("copy")}},
        KeyCase{"ThirdColour", noChange, "3", {QStringLiteral("colour 2")}},
        KeyCase{"AShortcutWithoutCombinationIsLeftOut",
                [](HotKeySettingsService& settings) { settings.setKeyCombo(std::nullopt, ShortcutKey::pinWindow); }, "Tab", {}},
        KeyCase{"OfTwoShortcutsOnOneKeyTheLaterWins",
                [](HotKeySettingsService& settings) {
                    // Now both the arrow tool and copyText are on a. The list must hold one event,
                    // so the losing tool may not run as well.
                    settings.setKeyCombo(KeyCombo(HotKeyChar::a, ModifierFlags{}), ShortcutKey::copyText);
                },
                "a", {QStringLiteral("recognise text")}},
        KeyCase{"AColourBeatsAToolOnTheSamePlainKey",
                [](HotKeySettingsService& settings) {
                    // The key 1 already picks the first colour, and that pick must come alone,
                    // without the arrow tool.
                    settings.setKeyCombo(KeyCombo(HotKeyChar::one, ModifierFlags{}), ShortcutKey::annotationTypeArrow);
                },
                "1", {QStringLiteral("colour 0")}}),
    [](const ::testing::TestParamInfo<KeyCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(AnnotationHotKeysTest, RegisteringAgainReplacesTheKeysAndUnregisteringDropsThem)
{
    layer->registerHotKeys(&overlay);
    // If the second call added to the first one's keys, r could bring its event twice.
    layer->registerHotKeys(&overlay);
    EXPECT_EQ(type(QStringLiteral("r")), QStringList{QStringLiteral("tool rectangle")}) << "one key, one action";

    layer->unregisterHotKeys();
    EXPECT_FALSE(layer->hasHotKeys());
    EXPECT_EQ(type(QStringLiteral("r")), QStringList());
    EXPECT_EQ(type(QStringLiteral("1")), QStringList());
    EXPECT_TRUE(log->messages().contains(QStringLiteral("Unregister hot keys")));
}

TEST_F(AnnotationHotKeysTest, ChangedShortcutsAreFollowedWhileRegisteredOnly)
{
    layer->registerHotKeys(&overlay);
    // Moves the pen from p to k while the keys are registered; the notification on the next line
    // makes the layer follow.
    hotKeySettings->setKeyCombo(KeyCombo(HotKeyChar::k, ModifierFlags{}), ShortcutKey::annotationTypePen);
    NotificationCenter::defaultCenter().post(NotificationNames::hotKeysSettingsWereUpdated);
    EXPECT_EQ(type(QStringLiteral("k")), QStringList{QStringLiteral("tool pen")});
    EXPECT_EQ(type(QStringLiteral("p")), QStringList()) << "the old combination is let go";
    EXPECT_EQ(type(QStringLiteral("Return")), QStringList{QStringLiteral("capture")}) << "the others stay";

    layer->unregisterHotKeys();
    // The same change and notification as above, but after unregistering, so the layer has to keep
    // to having no keys.
    hotKeySettings->setKeyCombo(KeyCombo(HotKeyChar::j, ModifierFlags{}), ShortcutKey::annotationTypePen);
    NotificationCenter::defaultCenter().post(NotificationNames::hotKeysSettingsWereUpdated);
    EXPECT_FALSE(layer->hasHotKeys());
    EXPECT_EQ(type(QStringLiteral("j")), QStringList()) << "a change does not bring the keys back";
}

} // namespace
} // namespace orvel
