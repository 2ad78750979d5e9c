/*
 * Presses keys on the bottom toolbar and checks both what reaches the scene and what the toolbars
 * show afterwards. A test builds the windows with makeWindows, sends keys with press, then reads
 * the modes and toggles that the scene recorded, in order of arrival. Stored shortcuts are changed
 * before makeWindows, so the toolbar is built with them. The other cases cover keys that must stay
 * silent: repeated too soon, unregistered, without a combination, frozen by a start, or belonging
 * to a hidden window.
 */
#include "app/capture/toolbars/tests/ToolbarFixture.h"

#include "app/capture/toolbars/LoadingButton.h"
#include "app/capture/toolbars/ModeSelectionView.h"
#include "app/recording/InputSelectionView.h"

#include <QPushButton>

using namespace orvel;
using namespace orvel::testing;

namespace {

class ToolbarKeysTest : public ToolbarFixture {};

// One key press and the state expected on both toolbars after it. The microphone has its own flag
// because GIF mode keeps the camera controls but hides the microphone's.
struct ModeKeyCase {
    Qt::Key key;
    CaptureModeType mode;
    bool inputsShown;
    bool microphoneShown;
    const char* shutterImage;
};

TEST_F(ToolbarKeysTest, ModeKeysSwitchTheModeAndBothToolbarsFollow)
{
    makeWindows();
    // The rows run on the same windows, so each starts from what the previous one left. V comes
    // back at the end to prove that the inputs and the shutter picture, hidden or replaced by the
    // screenshot row, are restored.
    const ModeKeyCase cases[] = {
        {Qt::Key_V, CaptureModeType::screencast, true, true, "icon_shutter"},
        {Qt::Key_G, CaptureModeType::gif, true, false, "icon_shutter"},
        {Qt::Key_S, CaptureModeType::screenshot, false, false, "icon_shutter_screenshot"},
        {Qt::Key_V, CaptureModeType::screencast, true, true, "icon_shutter"},
    };
    for (const ModeKeyCase& each : cases) {
        const auto presses = scene->modes.size();
        press(each.key);
        // Exactly one new entry is expected, and the assertion stops the test before back() could
        // be called on an empty vector.
        ASSERT_EQ(scene->modes.size(), presses + 1) << QTest::toString(each.key);
        EXPECT_EQ(scene->modes.back(), each.mode);
        for (AnyToolbarViewController* toolbar : toolbars()) {
            SCOPED_TRACE(toolbar->metaObject()->className());
            EXPECT_EQ(toolbar->modeSelectionView().selectedMode(), each.mode);
            const InputSelectionView& inputs = toolbar->inputSelectionView();
            EXPECT_EQ(inputs.isVisibleTo(toolbar), each.inputsShown);
            EXPECT_EQ(inputs.button(InputSelectionView::camera)->isVisibleTo(toolbar), each.inputsShown);
            EXPECT_EQ(inputs.dropdownButton(InputSelectionView::microphone)->isVisibleTo(toolbar), each.microphoneShown);
            EXPECT_EQ(inputs.button(InputSelectionView::microphone)->isVisibleTo(toolbar), each.microphoneShown);
            EXPECT_EQ(toolbar->recordButton()->imageName(), QLatin1String(each.shutterImage));
        }
    }
}

struct ToggleKeyCase {
    Qt::Key key;
    CaptureDeviceType type;
    bool (BottomToolbarViewController::*canRun)() const;
};

TEST_F(ToolbarKeysTest, EachToggleKeyActsOncePerInterval)
{
    makeWindows();
    const ToggleKeyCase cases[] = {
        {Qt::Key_W, CaptureDeviceType::video, &BottomToolbarViewController::canRunWebcamHotKey},
        {Qt::Key_M, CaptureDeviceType::audio, &BottomToolbarViewController::canRunMicrophoneHotKey},
    };
    for (const ToggleKeyCase& each : cases) {
        // The scene serves both rows, so the webcam's entries would otherwise spoil the
        // microphone's comparison.
        scene->toggles.clear();
        press(each.key);
        press(each.key);
        EXPECT_EQ(scene->toggles, std::vector{each.type}) << "the second press within 0.6 s is dropped";
        // Waits on the toolbar's own answer instead of sleeping for a fixed time; three seconds is
        // only the limit for giving up.
        ASSERT_TRUE(processEventsUntil([&] { return (bottomToolbar().*each.canRun)(); }, std::chrono::seconds(3)));
        press(each.key);
        EXPECT_EQ(scene->toggles, (std::vector{each.type, each.type})) << "allowed again once the interval is over";
    }
}

TEST_F(ToolbarKeysTest, TheToggleKeysAreThrottledApart)
{
    makeWindows();
    // No wait lies between the two keys. With one shared interval the second would be dropped and
    // only the video entry would remain.
    press(Qt::Key_W);
    press(Qt::Key_M);
    EXPECT_EQ(scene->toggles, (std::vector{CaptureDeviceType::video, CaptureDeviceType::audio}));
}

TEST_F(ToolbarKeysTest, UnregisteredKeysDoNothingUntilRegisteredAgain)
{
    makeWindows();
    // Three mode keys and two toggle keys.
    ASSERT_EQ(bottomToolbar().hotkeys().size(), 5u);
    // As while a text annotation is being edited.
    bottomToolbar().unregisterHotKeys();
    for (const Qt::Key key : {Qt::Key_S, Qt::Key_V, Qt::Key_G, Qt::Key_W, Qt::Key_M})
        press(key);
    EXPECT_TRUE(scene->modes.empty());
    EXPECT_TRUE(scene->toggles.empty());

    bottomToolbar().registerHotKeys();
    // These two keys were also pressed while unregistered, so the single entries below show that
    // the earlier presses were dropped, not kept for later.
    press(Qt::Key_G);
    press(Qt::Key_M);
    EXPECT_EQ(scene->modes, std::vector{CaptureModeType::gif});
    EXPECT_EQ(scene->toggles, std::vector{CaptureDeviceType::audio});
}

TEST_F(ToolbarKeysTest, ModeButtonsShowTheirTitleAndKey)
{
    makeWindows();
    const ModeSelectionView& modes = bottomToolbar().modeSelectionView();
    EXPECT_EQ(modes.screenshotButton()->toolTip(), QStringLiteral("Screenshot  |  S"));
    EXPECT_EQ(modes.screencastButton()->toolTip(), QStringLiteral("Video  |  V"));
    EXPECT_EQ(modes.gifButton()->toolTip(), QStringLiteral("GIF  |  G"));
    EXPECT_TRUE(embeddedToolbar().modeSelectionView().screenshotButton()->toolTip().isEmpty())
        << "the vertical toolbar takes no keys";
}

TEST_F(ToolbarKeysTest, AShortcutWithoutACombinationHasNoKeyAndNoTooltip)
{
    hotKeySettings()->setKeyCombo(std::nullopt, ShortcutKey::gifMode);
    makeWindows();
    EXPECT_EQ(bottomToolbar().hotkeys().size(), 4u);
    EXPECT_TRUE(bottomToolbar().modeSelectionView().gifButton()->toolTip().isEmpty());
    press(Qt::Key_G);
    press(Qt::Key_S);
    press(Qt::Key_V);
    // G leaves no entry, while S and V prove that one missing combination does not disturb the
    // other mode keys.
    EXPECT_EQ(scene->modes, (std::vector{CaptureModeType::screenshot, CaptureModeType::screencast}));
}

TEST_F(ToolbarKeysTest, AStoredCombinationWithModifiersIsTheKey)
{
    hotKeySettings()->setKeyCombo(KeyCombo(HotKeyChar::s, ModifierFlag::shift), ShortcutKey::screenshotMode);
    inputSettings()->setCaptureMode(CaptureModeType::gif);
    makeWindows();
    // The stored combination replaces plain S, so the modifiers have to match as well.
    press(Qt::Key_S);
    EXPECT_TRUE(scene->modes.empty());
    QTest::keyClick(bottom->window()->windowHandle(), Qt::Key_S, Qt::ShiftModifier);
    processEventsFor(std::chrono::milliseconds(20));
    EXPECT_EQ(scene->modes, std::vector{CaptureModeType::screenshot});
    EXPECT_EQ(bottomToolbar().modeSelectionView().screenshotButton()->toolTip(), QStringLiteral("Screenshot  |  Shift+S"));
}

struct ModeToolTipCase {
    CaptureModeType mode;
    ShortcutKey shortcut;
    std::optional<KeyCombo> stored;
    const char* toolTip;
};

TEST_F(ToolbarKeysTest, ModeTooltipsNameTheStoredKeysAsTheDesktopDoes)
{
    // The modifiers command and option are expected as Ctrl and Alt, and a shortcut without a
    // combination gives an empty tooltip instead of a bare title.
    const ModeToolTipCase cases[] = {
        {CaptureModeType::screenshot, ShortcutKey::screenshotMode,
         KeyCombo(HotKeyChar::s, ModifierFlag::command | ModifierFlag::shift), "Screenshot  |  Ctrl+Shift+S"},
        {CaptureModeType::screencast, ShortcutKey::screencastMode, KeyCombo(HotKeyChar::f5, ModifierFlag::option),
         "Video  |  Alt+F5"},
        {CaptureModeType::gif, ShortcutKey::gifMode, std::nullopt, ""},
    };
    for (const ModeToolTipCase& row : cases)
        hotKeySettings()->setKeyCombo(row.stored, row.shortcut);
    makeWindows();
    for (const ModeToolTipCase& row : cases)
        EXPECT_EQ(bottomToolbar().modeSelectionView().button(row.mode)->toolTip(), QString::fromUtf8(row.toolTip))
            << row.toolTip;
}

TEST_F(ToolbarKeysTest, CountdownOrRecordingStartFreezesTheBottomToolbar)
{
    using Start = std::function<void(ToolbarWindowController&)>;
    const std::pair<const char*, Start> starts[] = {
        {"countdown", [](ToolbarWindowController& window) { window.timerBeforeRecordingWillStart(3); }},
        {"recording", [](ToolbarWindowController& window) { window.screencastWillStart(QRectF(0, 0, 10, 10)); }},
    };
    for (const auto& [name, start] : starts) {
        SCOPED_TRACE(name);
        // The freeze is not undone, so the second start needs new windows to be tested on its own.
        makeWindows(false);
        start(*bottom);
        EXPECT_TRUE(bottomToolbar().hotkeys().empty());
        for (QPushButton* button : bottomToolbar().modeSelectionView().allButtons())
            EXPECT_FALSE(button->isEnabled());
        // Even a cancelled countdown must not bring the keys or buttons back; the recording row
        // gets the same call.
        bottom->timerBeforeRecordingDidFinish(TimerBeforeRecordingResult::cancelled);
        press(Qt::Key_V);
        EXPECT_TRUE(scene->modes.empty()) << "nothing undoes the freeze";
        EXPECT_FALSE(bottomToolbar().modeSelectionView().gifButton()->isEnabled());
    }
}

TEST_F(ToolbarKeysTest, KeysGoWhenTheToolbarLeavesTheScreen)
{
    makeWindows();
    // Hiding drops the hotkeys and showing registers them again, with no call to registerHotKeys
    // from here.
    bottom->window()->hide();
    EXPECT_TRUE(bottomToolbar().hotkeys().empty());
    bottom->window()->show();
    EXPECT_EQ(bottomToolbar().hotkeys().size(), 5u) << "and come back with it";
}

} // namespace
