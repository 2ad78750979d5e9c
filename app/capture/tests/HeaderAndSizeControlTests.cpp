/*
 * Checks the small windows around a selection: the header with its pin button, the size control
 * with its presets menu, and the toolbar whose button copies text. The tests make each window
 * through its controller, place it themselves and then click, hover or grab it. RecordingScene
 * plays the scene's part as delegate and keeps what the buttons report. Settings, presets and
 * shortcuts come through the shared ServiceContainer, so a test sets them before it makes a
 * window, or calls prepareForCapture() on a header that already exists.
 */
#include "app/capture/OCRToolbarWindowController.h"
#include "app/capture/SelectionHeaderViewController.h"
#include "app/capture/SizeControlViewController.h"
#include "app/core/settings/Settings.h"
#include "app/testing/DefaultShortcuts.h"
#include "app/testing/RecordingLog.h"
#include "app/testing/SettingsAsFound.h"
#include "app/controls/tests/ControlTestSupport.h"

#include "OrvelUI/appearance/Appearance.h"

#include "Platform/testing/EventLoop.h"
#include "Platform/testing/ScopedEnvironmentVariable.h"
#include "Platform/testing/XInput.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <cstdlib>

namespace orvel {
namespace {

// Delegate of both the header and the size control. Because Q_OBJECT is used in a source file, the
// generated .moc file has to be included at the file's end.
class RecordingScene final : public QObject,
                             public SelectionHeaderViewControllerDelegate,
                             public SizeControlDelegate {
    Q_OBJECT

public:
    void pinButtonPressed() override { ++pins; }
    void sizeControlDidSelectPreset(SelectionPresetType preset) override { presets.push_back(preset); }

    int pins = 0;
    std::vector<SelectionPresetType> presets;
};

class SatelliteWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The services go in before any test makes a window, and the container is emptied first
        // because the whole process shares it.
        ServiceContainer& container = ServiceContainer::shared();
        container.removeAll();
        container.registerService<SettingsService>(QStringLiteral("settingsService"),
                                                   [] { return std::make_shared<Settings>(); });
        container.registerInstance<SelectionPresetService>(QStringLiteral("selectionPresetsService"), m_presets);
        m_settings = container.resolve<SettingsService>(QStringLiteral("settingsService"));
        // The shortcuts' store logs through the log service.
        container.registerInstance<LogService>(QStringLiteral("logService"), std::make_shared<testing::RecordingLog>());
    }
    void TearDown() override { ServiceContainer::shared().removeAll(); }

    // The pin setting a test chooses is put back for the next test.
    const testing::SettingsAsFound m_settingsAtStart;
    // Registered in the container and held here too, so a test can choose the current preset of
    // the same object the size control reads.
    std::shared_ptr<SelectionPresetsManager> m_presets = std::make_shared<SelectionPresetsManager>();
    std::shared_ptr<SettingsService> m_settings;
    // Belongs to the fixture and so outlives the windows, which are locals of the tests.
    RecordingScene m_scene;
};

// The setting decides when the header is made: with pinSelection there is no button at all, not a
// hidden or disabled one. The second header is therefore made after the setting has changed.
TEST_F(SatelliteWindowsTest, ThePinButtonIsThereOnlyWhenTheSelectionIsShownAfterwards)
{
    m_settings->setAfterSelectionAction(AfterSelectionAction::pinSelection);
    const auto withoutPin = SelectionHeaderWindowController::make();
    EXPECT_EQ(withoutPin->contentViewController()->pinButton(), nullptr);

    m_settings->setAfterSelectionAction(AfterSelectionAction::showSelectedArea);
    const auto header = SelectionHeaderWindowController::make();
    header->contentViewController()->setDelegate(&m_scene);
    header->window()->setGeometry(QRect(100, 64, 400, 28));
    header->window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(header->window()));

    QPushButton* pin = header->contentViewController()->pinButton();
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(pin->size(), SelectionHeaderViewController::pinButtonSize);
    // At the right end, in the middle of the strip.
    EXPECT_EQ(pin->geometry().right(), 399);
    // QRect counts whole pixels, so a strip 400 wide ends at column 399, and one 28 high has its
    // middle at (0 + 27) / 2 = 13.
    EXPECT_EQ(pin->geometry().center().y(), 13);
    // Without a compositor the window is cut to the button's rounded plate.
    EXPECT_EQ(header->window()->mask().boundingRect(), pin->geometry());
    // The mask reaches all four sides of the button, as the line above shows, but leaves out the
    // corner because the plate is rounded.
    EXPECT_FALSE(header->window()->mask().contains(pin->geometry().topLeft()));
    QTest::mouseClick(pin, Qt::LeftButton);
    EXPECT_EQ(m_scene.pins, 1);
}

TEST_F(SatelliteWindowsTest, ThePinReachesNoDelegateThatIsGone)
{
    const auto header = SelectionHeaderWindowController::make();
    {
        // Dies at the end of the block while it is still set as the delegate. Nothing tells the
        // header, which has to notice by itself before the next click.
        RecordingScene shortLived;
        header->contentViewController()->setDelegate(&shortLived);
    }
    header->window()->setGeometry(QRect(100, 64, 400, 28));
    header->window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(header->window()));
    QPushButton* pin = header->contentViewController()->pinButton();
    QTest::mouseClick(pin, Qt::LeftButton);

    // The click that found no delegate is lost, not kept for the next one.
    header->contentViewController()->setDelegate(&m_scene);
    // Checked before the second click, as a click that had been kept would be delivered once a
    // delegate is set.
    EXPECT_EQ(m_scene.pins, 0);
    QTest::mouseClick(pin, Qt::LeftButton);
    EXPECT_EQ(m_scene.pins, 1);
}

// First sets the state the content already has, then changes it both ways. The first call must
// leave the opacity at 1 and the others must fade it.
TEST_F(SatelliteWindowsTest, TheContentFadesOnlyWhenItsStateChanges)
{
    const auto header = SelectionHeaderWindowController::make();
    ContentFade& fade = header->contentViewController()->fade();
    fade.setHidden(false);
    // Gives a fade started by mistake the time to show in the opacity.
    testing::processEventsFor(std::chrono::milliseconds(100));
    EXPECT_EQ(fade.opacity(), 1);

    fade.setHidden(true);
    // The state changes at once, while the opacity follows through the event loop and so has to be
    // waited for.
    EXPECT_TRUE(fade.isHidden());
    ASSERT_TRUE(testing::processEventsUntil([&] { return fade.opacity() < 1; }));
    ASSERT_TRUE(testing::processEventsUntil([&] { return fade.opacity() == 0; }));
    fade.setHidden(false);
    ASSERT_TRUE(testing::processEventsUntil([&] { return fade.opacity() == 1; }));
}

TEST_F(SatelliteWindowsTest, TheSizeControlOffersThePresetsWithTheCurrentOneChecked)
{
    // Chosen before the control is made and its menu opened, so that the menu has a preset other
    // than a default to check.
    m_presets->setCurrentPresetType(SelectionPresetType::p_1_1);
    const auto sizeControl = SizeControlWindowController::make();
    SizeControlViewController* control = sizeControl->contentViewController();
    control->setDelegate(&m_scene);
    sizeControl->window()->setGeometry(QRect(467, 105, 28, 28));
    sizeControl->window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sizeControl->window()));
    EXPECT_EQ(sizeControl->window()->size(), QSize(28, 28));
    // The plate is 24 high in a window of 28, which leaves two rows free above and below: 2 + 24 +
    // 2 = 28.
    EXPECT_EQ(sizeControl->window()->mask().boundingRect(), QRect(0, 2, 28, 24));
    EXPECT_TRUE(sizeControl->window()->mask().contains(QPoint(14, 14)));
    // The corner lies within the mask's bounds but outside the mask, because the plate is rounded.
    EXPECT_FALSE(sizeControl->window()->mask().contains(QPoint(0, 2)));

    // The click returns with the menu still open, so the control has to open it without waiting
    // for a choice. Otherwise the test would stop here.
    QTest::mouseClick(control->sizeControlButton(), Qt::LeftButton);
    QMenu* menu = control->openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), QStringLiteral("Presets"));
    QStringList titles;
    QStringList checked;
    for (const QAction* item : menu->actions()) {
        titles.append(item->text());
        if (item->isChecked())
            checked.append(item->text());
    }
    // The order counts as well as the words: the entry triggered below is found by its index.
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Freeform"), QStringLiteral("Fullscreen"),
                                   QStringLiteral("9:16 - TikTok/Instagram Stories"),
                                   QStringLiteral("1:1 - Instagram Post"), QStringLiteral("16:9 - Youtube Video")}));
    EXPECT_EQ(checked, QStringList{QStringLiteral("1:1 - Instagram Post")});

    // Debug lines are printed in debug mode only.
    const orvel::testing::ScopedEnvironmentVariable debugMode("ORVEL_DEBUG", "1");
    ::testing::internal::CaptureStdout();
    // Index 2 is the third entry, 9:16, so both the debug line and the delegate have to name
    // p_9_16.
    menu->actions().at(2)->trigger();
    // Compares everything printed since the capture began, so any other output during the trigger
    // fails the test too.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Preset selected = p_9_16\n");
    EXPECT_EQ(m_scene.presets, std::vector{SelectionPresetType::p_9_16});
    menu->close();
}

// The size control and the header are kept from one capture to the next,
// while the desktop may switch between light and dark: the control's symbol
// stands out from its plate in either look, and the pin's plate goes with
// the control's.
TEST_F(SatelliteWindowsTest, TheControlsFollowTheDesktopBetweenLightAndDark)
{
    // Puts the application's palette back in its destructor, which also runs when a failed ASSERT
    // leaves the test early.
    struct PaletteAsFound {
        const QPalette palette = QApplication::palette();
        ~PaletteAsFound() { QApplication::setPalette(palette); }
    } paletteAsFound;
    // Starting from light makes the first round, dark, a real change, and the second round changes
    // back. The windows are made once, before the loop, so they have to follow.
    QApplication::setPalette(testing::lightPalette());
    m_settings->setAfterSelectionAction(AfterSelectionAction::showSelectedArea);
    const auto sizeControl = SizeControlWindowController::make();
    const auto header = SelectionHeaderWindowController::make();
    SizeControlViewController* control = sizeControl->contentViewController();
    ASSERT_NE(header->contentViewController()->pinButton(), nullptr);
    sizeControl->window()->setGeometry(QRect(467, 105, 28, 28));
    header->window()->setGeometry(QRect(100, 64, 400, 28));
    for (QWidget* window : {sizeControl->window(), header->window()}) {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }

    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        QApplication::setPalette(dark ? testing::darkPalette() : testing::lightPalette());
        // The widgets hear of the application's palette through the event loop.
        ASSERT_TRUE(testing::processEventsUntil([&] { return isDarkAppearance(*control) == dark; }));
        // The wait above asks the size control alone; this gives other pending events, such as the
        // header's change of palette, time to run.
        testing::processEventsFor(std::chrono::milliseconds(50));

        const QImage shown = control->grab().toImage();
        // The centre of the button lies on the symbol, and the pixel one in from the left edge at
        // half height lies on the plate.
        const int symbol = shown.pixelColor(control->sizeControlButton()->geometry().center()).lightness();
        const int plate = shown.pixelColor(1, SizeControlViewController::controlSize.height() / 2).lightness();
        // Lightness runs from 0 to 255. On a dark plate of 40, for example, the symbol has to be
        // lighter than 140.
        if (dark)
            EXPECT_GT(symbol, plate + 100) << "a light symbol on the dark plate";
        else
            EXPECT_LT(symbol, plate - 100) << "a dark symbol on the light plate";
        // The corners cut out of the symbol (one pixel wide, 6 and 11 from
        // its top left) show the plate, apart from the symbol around them:
        // the symbol reads, not a blot.
        const QPoint cutOut = control->sizeControlButton()->geometry().topLeft() + QPoint(6, 11);
        // The absolute difference serves both looks, as the symbol is lighter than the plate in
        // one and darker in the other.
        EXPECT_GT(std::abs(shown.pixelColor(cutOut).lightness() - symbol), 100) << "the cut-out corners stand out";

        const QImage pin = header->contentViewController()->pinButton()->grab().toImage();
        // Taken near the button's left edge at half height, clear of the pin itself. The small
        // tolerance allows for slight differences in drawing.
        EXPECT_NEAR(pin.pixelColor(2, 13).lightness(), plate, 8) << "the pin's plate is the control's";
    }
}

TEST_F(SatelliteWindowsTest, ADisabledSizeControlOpensNoMenu)
{
    const auto sizeControl = SizeControlWindowController::make();
    SizeControlViewController* control = sizeControl->contentViewController();
    control->setSizeControlEnabled(false);
    QTest::mouseClick(control->sizeControlButton(), Qt::LeftButton);
    EXPECT_EQ(control->openMenu(), nullptr);

    // The same click now opens the menu, which shows that it was the disabled state and not a
    // missed button that kept it shut.
    control->setSizeControlEnabled(true);
    QTest::mouseClick(control->sizeControlButton(), Qt::LeftButton);
    ASSERT_NE(control->openMenu(), nullptr);
    control->openMenu()->close();
}

// The scene's round buttons say what they do as the scene's other buttons
// do: with the key that does the same, as the shortcut settings hold it when
// the capture shows them.
TEST_F(SatelliteWindowsTest, TheRoundButtonsSayWhatTheyDoWithTheirKeysAsStored)
{
    m_settings->setAfterSelectionAction(AfterSelectionAction::showSelectedArea);
    // Registered before the windows are made, because the tool tips take in the key at that point.
    const std::shared_ptr<HotKeySettingsService> shortcuts = testing::registerHotKeySettingsWithDefaultShortcuts();
    const auto header = SelectionHeaderWindowController::make();
    const auto sizeControl = SizeControlWindowController::make();
    const auto ocrToolbar = OCRToolbarWindowController::make();
    ASSERT_NE(header->contentViewController()->pinButton(), nullptr);
    EXPECT_EQ(header->contentViewController()->pinButton()->toolTip(), QStringLiteral("Pin to screen  |  Tab"));
    // The size control has no key of its own to show, so its tool tip is the words alone.
    EXPECT_EQ(sizeControl->contentViewController()->sizeControlButton()->toolTip(), QStringLiteral("Size presets"));
    EXPECT_EQ(ocrToolbar->contentViewController()->ocrTextButton()->toolTip(), QStringLiteral("Copy text  |  Ctrl+T"));

    // The header is kept from one capture to the next.
    shortcuts->setKeyCombo(KeyCombo(HotKeyChar::p, ModifierFlag::shift), ShortcutKey::pinWindow);
    // The header made earlier reads the stored key again here, so a changed shortcut shows without
    // a new window.
    header->prepareForCapture();
    EXPECT_EQ(header->contentViewController()->pinButton()->toolTip(), QStringLiteral("Pin to screen  |  Shift+P"));
    // With no key stored, the bar before the key has to go as well.
    shortcuts->setKeyCombo(std::nullopt, ShortcutKey::pinWindow);
    header->prepareForCapture();
    EXPECT_EQ(header->contentViewController()->pinButton()->toolTip(), QStringLiteral("Pin to screen"));
}

// During a capture the keyboard is with the scene's toolbar or overlay, never
// with the round buttons' own windows: the buttons still show their tool
// tips under the pointer.
TEST_F(SatelliteWindowsTest, TheRoundButtonsShowTheirToolTipsUnderThePointerWhileTheSceneHasTheKeyboard)
{
    m_settings->setAfterSelectionAction(AfterSelectionAction::showSelectedArea);
    const std::shared_ptr<HotKeySettingsService> shortcuts = testing::registerHotKeySettingsWithDefaultShortcuts();
    // Parks the pointer away from all the windows below, so that moving it onto a button later
    // counts as entering the button.
    testing::XInput::moveTo(QPoint(900, 900));
    // Takes the keyboard as the scene's toolbar would, and has to be active before the round
    // buttons' windows appear.
    QWidget sceneToolbar;
    sceneToolbar.setGeometry(600, 600, 200, 50);
    sceneToolbar.show();
    sceneToolbar.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sceneToolbar));

    const auto header = SelectionHeaderWindowController::make();
    header->window()->setGeometry(QRect(100, 64, 400, 28));
    const auto sizeControl = SizeControlWindowController::make();
    sizeControl->window()->setGeometry(QRect(467, 105, 28, 28));
    const auto ocrToolbar = OCRToolbarWindowController::make();
    ocrToolbar->window()->move(300, 300);
    struct Case {
        const char* name;
        QWidget* window;
        QPushButton* button;
        QString toolTip;
    };
    for (const Case& example : {
             Case{"pin", header->window(), header->contentViewController()->pinButton(), QStringLiteral("Pin to screen  |  Tab")},
             Case{"size presets", sizeControl->window(), sizeControl->contentViewController()->sizeControlButton(),
                  QStringLiteral("Size presets")},
             Case{"copy text", ocrToolbar->window(), ocrToolbar->contentViewController()->ocrTextButton(),
                  QStringLiteral("Copy text  |  Ctrl+T")},
         }) {
        SCOPED_TRACE(example.name);
        ASSERT_NE(example.button, nullptr);
        example.window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(example.window));
        // Moves the real pointer, since a tool tip depends on the window system's own events. The
        // position is worked out after the window is exposed and its place is known.
        testing::XInput::moveTo(example.button->mapToGlobal(example.button->rect().center()));
        // The previous button's tool tip may still be up, so being visible is not enough and the
        // text has to match too.
        EXPECT_TRUE(testing::processEventsUntil([&] { return QToolTip::isVisible() && QToolTip::text() == example.toolTip; }))
            << "shown: " << (QToolTip::isVisible() ? QToolTip::text().toStdString() : "none");
    }
    // Neither showing the three windows nor hovering over their buttons may have taken the
    // keyboard away.
    EXPECT_TRUE(sceneToolbar.isActiveWindow()) << "the keyboard stayed with the scene";
    // Leaves no tool tip on the screen for the next test.
    QToolTip::hideText();
}

} // namespace
} // namespace orvel

#include "HeaderAndSizeControlTests.moc"
