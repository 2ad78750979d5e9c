/*
 * Follows a stored shortcut to its effect: the settings go into the shared service container, a
 * manager built afterwards turns them into hot keys, and most tests call a hot key's key-down
 * handler directly to see which action or service it reaches. The full-screen capture is followed
 * further, from a canned screenshot taker to the clipboard, the notifications, the share service
 * and the alerts. One test types on the X server through a second client, and the last one drives
 * HotKeyEventsManager alone. The container is shared by the whole process, so the fixture and that
 * last test empty it before and after use.
 */
#include "app/shell/hotkeys/GlobalHotKeysManager.h"
#include "app/shell/hotkeys/HotKeyEventsManager.h"
#include "app/shell/tests/LaunchFakes.h"
#include "app/testing/DefaultShortcuts.h"
#include "app/testing/RecordingAlerts.h"
#include "app/testing/RecordingNotifications.h"
#include "app/testing/RecordingShareService.h"

#include "app/core/hotkeys/HotKeysController.h"
#include "Platform/testing/OtherXClient.h"
#include "app/core/settings/InputSettings.h"
#include "app/library/AppScreenCaptureHelper.h"
#include "app/sharing/PasteboardHelper.h"
#include "app/testing/SettingsAsFound.h"

#include "OrvelShared/foundation/logging/LogWriter.h"
#include "OrvelShared/foundation/strings/Strings.h"
#include "Platform/testing/EventLoop.h"

#include <QClipboard>
#include <QCursor>
#include <QScreen>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>


#include <gtest/gtest.h>

namespace orvel {
namespace {

using TapEvent = GlobalHotKeysService::TapEvent;
using testing::processEventsUntil;

// Gives the one result it was built with and calls the completion before returning, so a test can
// check the outcome right after the key press without running the event loop.
class FixedScreenshotTaker final : public ScreenshotTaker {
public:
    explicit FixedScreenshotTaker(ScreenshotResult result) : m_result(std::move(result)) {}
    void takeFullScreenScreenshot(QScreen*, int divisor, Completion completion) override
    {
        // Noted before the completion runs, so the number of divisors is the number of captures
        // asked for, whether they succeed or fail.
        divisors.push_back(divisor);
        completion(m_result);
    }
    std::vector<int> divisors;

private:
    ScreenshotResult m_result;
};

// The manager over the real shortcut settings and hot keys of the test's X
// server, with the services its full-screen capture reaches recorded.
class GlobalHotKeysTest : public ::testing::Test {
protected:
    // The shortcuts the tests store are put back for the next test.
    const testing::SettingsAsFound m_settingsAtStart;

    void SetUp() override
    {
        ServiceContainer& container = ServiceContainer::shared();
        // Registrations outlive the test that made them, so whatever is left from an earlier one
        // is dropped first.
        container.removeAll();
        container.registerInstance<LogService>(QStringLiteral("logService"), m_log);
        container.registerType<AppScreenCaptureHelperService, AppScreenCaptureHelper>(
            QStringLiteral("screenCaptureHelperService"));
        container.registerType<InputSettingsService, InputSettings>(QStringLiteral("inputSettingsService"));
        // The real helper and not a recording one, so the clipboard test can read the picture back
        // from QClipboard.
        container.registerType<PasteboardHelperService, PasteboardHelper>(QStringLiteral("pasteboardHelperService"));
        container.registerInstance<AnalyticsService>(QStringLiteral("analyticsService"), m_analytics);
        container.registerInstance<UserAccountStoreService>(QStringLiteral("userAccountStoreService"), m_userStore);
        container.registerInstance<UserNotificationsService>(QStringLiteral("userNotificationsService"), m_notifications);
        container.registerInstance<ShareService>(QStringLiteral("shareService"), m_share);
        container.registerInstance<AlertsPresenterService>(QStringLiteral("alertsPresenterService"), m_alerts);
        // The manager reads the combinations when it is built, so they have to be registered by
        // now. A test that needs another shortcut sets it through m_settings before it calls
        // makeManager.
        m_settings = testing::registerHotKeySettingsWithDefaultShortcuts();
    }
    void TearDown() override { ServiceContainer::shared().removeAll(); }

    // The default result is a failure with an empty error, for tests in which the picture does not
    // matter.
    std::unique_ptr<GlobalHotKeysManager> makeManager(ScreenshotTaker::ScreenshotResult fullScreen
                                                     = ScreenshotTaker::ScreenshotResult::failure({}))
    {
        auto taker = std::make_unique<FixedScreenshotTaker>(std::move(fullScreen));
        // Taken before the move below empties the unique_ptr. The manager owns the taker, so
        // m_taker may be used only while that manager is alive.
        m_taker = taker.get();
        return std::make_unique<GlobalHotKeysManager>(std::move(taker));
    }

    void bindAll(GlobalHotKeysManager& manager)
    {
        // The full-screen capture has no entry here: the tests watch it through the taker and the
        // recorded services. Counting creates the map entry, so an event that did not fire stays
        // out of m_taps unless a test looks it up with the index operator.
        for (TapEvent event : {TapEvent::screenCapture, TapEvent::windowCapture, TapEvent::windowRecord,
                               TapEvent::toggleMenuBar, TapEvent::capturePreviousArea, TapEvent::selectScreenArea})
            manager.setTapEvent(event, [this, event] { ++m_taps[event]; });
    }

    // GoogleTest builds a new fixture for each test, so these recorders start out empty. The
    // container gets the same instances, which lets a test read what the manager's services were
    // told.
    std::shared_ptr<testing::RecordingLog> m_log = std::make_shared<testing::RecordingLog>();
    std::shared_ptr<testing::RecordingAnalytics> m_analytics = std::make_shared<testing::RecordingAnalytics>();
    std::shared_ptr<testing::FakeUserAccountStore> m_userStore = std::make_shared<testing::FakeUserAccountStore>();
    std::shared_ptr<testing::RecordingNotifications> m_notifications = std::make_shared<testing::RecordingNotifications>();
    std::shared_ptr<testing::RecordingShareService> m_share = std::make_shared<testing::RecordingShareService>();
    std::shared_ptr<testing::RecordingAlerts> m_alerts = std::make_shared<testing::RecordingAlerts>();
    std::shared_ptr<HotKeySettingsService> m_settings;
    FixedScreenshotTaker* m_taker = nullptr;
    std::map<TapEvent, int> m_taps;
};

TEST_F(GlobalHotKeysTest, RegistersTheStoredShortcutsAndLeavesTheUnsetOnesEmpty)
{
    // No registerHotKeys call is needed at first: building the manager registers the stored
    // shortcuts.
    const auto manager = makeManager();
    EXPECT_TRUE(manager->hotKeysEnabled());
    for (ShortcutKey key : {ShortcutKey::selectShortcut, ShortcutKey::captureWindow, ShortcutKey::recordWindow,
                            ShortcutKey::selectScreenArea})
        EXPECT_NE(manager->hotKey(key), nullptr) << qPrintable(ShortcutKeys::rawValue(key));
    // These three have no combination by default, and the manager answers null for them. A test
    // that presses one must store a combination first.
    for (ShortcutKey key : {ShortcutKey::takeFullScreenScreenshot, ShortcutKey::toggleMenuBar,
                            ShortcutKey::capturePreviousArea})
        EXPECT_EQ(manager->hotKey(key), nullptr) << qPrintable(ShortcutKeys::rawValue(key));

    manager->unregisterHotKeys();
    EXPECT_FALSE(manager->hotKeysEnabled());
    EXPECT_EQ(manager->hotKey(ShortcutKey::selectShortcut), nullptr);

    // A new registration takes the stored combinations as they are now.
    m_settings->setKeyCombo(KeyCombo(HotKeyChar::f9, ModifierFlag::command), ShortcutKey::toggleMenuBar);
    // One shortcut gains a combination and another loses its own, so the new registration is seen
    // both to add and to drop a hot key.
    m_settings->setKeyCombo(std::nullopt, ShortcutKey::recordWindow);
    manager->registerHotKeys();
    ASSERT_NE(manager->hotKey(ShortcutKey::toggleMenuBar), nullptr);
    EXPECT_EQ(manager->hotKey(ShortcutKey::toggleMenuBar)->keyCombo(), KeyCombo(HotKeyChar::f9, ModifierFlag::command));
    EXPECT_EQ(manager->hotKey(ShortcutKey::recordWindow), nullptr);
}

TEST_F(GlobalHotKeysTest, TogglePressesWithinAFifthOfASecondActOnce)
{
    m_settings->setKeyCombo(KeyCombo(HotKeyChar::f9, ModifierFlag::command), ShortcutKey::toggleMenuBar);
    const auto manager = makeManager();
    bindAll(*manager);
    const HotKey::Handler& press = manager->hotKey(ShortcutKey::toggleMenuBar)->keyDownHandler();

    // No events are processed between the two presses or before the check, so a count of 1 also
    // shows that the first press acts at once and not when the interval runs out.
    press();
    press();
    EXPECT_EQ(m_taps[TapEvent::toggleMenuBar], 1);
    // The wait is taken from the manager's own constant, so it follows a change of the interval.
    // The extra 100 ms keeps the third press clear of its edge.
    testing::processEventsFor(GlobalHotKeysManager::toggleMenuBarDebounce + std::chrono::milliseconds(100));
    press();
    EXPECT_EQ(m_taps[TapEvent::toggleMenuBar], 2);
}

TEST_F(GlobalHotKeysTest, EachShortcutRunsItsOwnAction)
{
    // This shortcut is unset by default; without a combination its hot key would be null and the
    // loop below would dereference it.
    m_settings->setKeyCombo(KeyCombo(HotKeyChar::f9, ModifierFlag::command), ShortcutKey::capturePreviousArea);
    const auto manager = makeManager();
    bindAll(*manager);
    // The menu bar toggle and the full-screen capture are left out, as they have tests of their
    // own.
    const std::vector<std::pair<ShortcutKey, TapEvent>> table{
        {ShortcutKey::selectShortcut, TapEvent::screenCapture},
        {ShortcutKey::captureWindow, TapEvent::windowCapture},
        {ShortcutKey::recordWindow, TapEvent::windowRecord},
        {ShortcutKey::capturePreviousArea, TapEvent::capturePreviousArea},
        {ShortcutKey::selectScreenArea, TapEvent::selectScreenArea},
    };
    for (const auto& [shortcut, event] : table) {
        manager->hotKey(shortcut)->keyDownHandler()();
        EXPECT_EQ(m_taps[event], 1) << qPrintable(ShortcutKeys::rawValue(shortcut));
    }
    // The lookups above touch only the table's five events, so a sixth entry would mean that
    // toggleMenuBar had fired as well.
    EXPECT_EQ(m_taps.size(), table.size());
}

TEST_F(GlobalHotKeysTest, FullScreenCaptureGoesToTheClipboardWhileSignedOutAndIsUploadedWhileSignedIn)
{
    QTemporaryDir folder;
    // No file is written at this address: the picture travels in memory, and the test only checks
    // that the address reaches the notification and the upload.
    const QUrl file = QUrl::fromLocalFile(folder.filePath(QStringLiteral("Screen Shot.png")));
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    m_settings->setKeyCombo(KeyCombo(HotKeyChar::f9, ModifierFlag::command), ShortcutKey::takeFullScreenScreenshot);
    const auto manager = makeManager(ScreenshotTaker::ScreenshotResult::success(ScreenshotData{image, std::nullopt, file}));
    const HotKey::Handler& press = manager->hotKey(ShortcutKey::takeFullScreenScreenshot)->keyDownHandler();
    // An earlier test may have left the pointer anywhere; this gives the capture a known screen to
    // start from.
    QCursor::setPos(QGuiApplication::primaryScreen()->geometry().center());

    press();
    ASSERT_EQ(m_taker->divisors.size(), 1u);
    // The 8 by 6 picture is recognised by its size, which also tells it from an empty clipboard,
    // whose image has no size.
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), image.size());
    EXPECT_EQ(m_analytics->count(ActionType::copyScreenshot), 1);
    ASSERT_EQ(m_notifications->shown.size(), 1);
    EXPECT_EQ(m_notifications->shown.front().first, NotificationType::paste(QStringLiteral("Screenshot")));
    EXPECT_EQ(m_notifications->shown.front().second, file);
    EXPECT_TRUE(m_share->requests().isEmpty());

    // A key in the store is what counts as signed in. The manager and the handler stay the same,
    // so this also shows that the account is looked up at each press and not once at the start.
    m_userStore->setKey(QStringLiteral("k"));
    press();
    EXPECT_EQ(m_share->requests(), QStringList{QStringLiteral("uploadScreenshot ") + file.toLocalFile()});
    // Still the one notification of the signed-out press: the upload adds none here.
    EXPECT_EQ(m_notifications->shown.size(), 1);
}

// The owner's windows leave the screen before the full-screen capture reads
// it: the picture is taken only when the owner lets the capture run.
TEST_F(GlobalHotKeysTest, FullScreenCaptureReadsTheScreenOnlyOnceTheOwnersWindowsHaveLeftIt)
{
    m_settings->setKeyCombo(KeyCombo(HotKeyChar::f9, ModifierFlag::command), ShortcutKey::takeFullScreenScreenshot);
    const auto manager = makeManager();
    GlobalHotKeysService::Action held;
    // The manager passes the capture to this callback instead of running it. Keeping it in held
    // stops the flow between the key press and the reading of the screen, so both sides can be
    // checked.
    manager->setScreenClearing([&held](const GlobalHotKeysService::Action& capture) { held = capture; });
    QCursor::setPos(QGuiApplication::primaryScreen()->geometry().center());

    manager->hotKey(ShortcutKey::takeFullScreenScreenshot)->keyDownHandler()();
    EXPECT_TRUE(m_taker->divisors.empty()) << "the screen is read while the owner's windows may be on it";
    ASSERT_TRUE(held);

    held();
    // The default failure result does not disturb this count, since the taker notes the request
    // before it completes.
    EXPECT_EQ(m_taker->divisors.size(), 1u);
}

// The taker keeps a picture the library refused and copies it; the person
// is told why and where it is, signed in or not, and nothing claims success.
TEST_F(GlobalHotKeysTest, AFailedFullScreenCaptureIsToldWithWhereThePictureIs)
{
    ScreenshotTakerError refused{ScreenshotTakerError::Kind::write, QStringLiteral("The disk is read-only")};
    // The path need not exist, as only its text in the alert is checked.
    refused.keptAt = QUrl::fromLocalFile(QStringLiteral("/kept/Screen Shot.png"));
    refused.copiedToClipboard = true;
    m_settings->setKeyCombo(KeyCombo(HotKeyChar::f9, ModifierFlag::command), ShortcutKey::takeFullScreenScreenshot);
    const auto manager = makeManager(ScreenshotTaker::ScreenshotResult::failure(refused));
    for (const bool signedIn : {false, true}) {
        SCOPED_TRACE(signedIn);
        // Without a key the store is signed out. One manager serves both rounds, first signed out
        // and then signed in.
        m_userStore->setKey(signedIn ? std::optional(QStringLiteral("k")) : std::nullopt);
        // The recorder lasts for both rounds; without this the second would count two errors where
        // one is expected.
        m_alerts->errors.clear();

        manager->hotKey(ShortcutKey::takeFullScreenScreenshot)->keyDownHandler()();

        ASSERT_EQ(m_alerts->errors.size(), 1);
        const QString& told = m_alerts->errors.front();
        EXPECT_TRUE(told.contains(QStringLiteral("The disk is read-only"))) << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("/kept/Screen Shot.png"))) << told.toStdString();
        // Looked up by key and not written out, so the check holds whatever the wording or
        // language of the string.
        EXPECT_TRUE(told.contains(Strings::text(QStringLiteral("screenshot_on_clipboard")))) << told.toStdString();
        EXPECT_TRUE(m_log->contains(QStringLiteral("The disk is read-only")));
    }
    EXPECT_TRUE(m_notifications->shown.empty());
    EXPECT_TRUE(m_share->requests().isEmpty());
}

// Typed on the X server: the default shortcuts are grabbed on the root window.
class GlobalHotKeysKeyboardTest : public GlobalHotKeysTest {
protected:
    // This has to be a separate connection: X refuses a key grab only when another client already
    // holds that key, while a client may repeat its own.
    testing::OtherXClient m_keyboard;
};

TEST_F(GlobalHotKeysKeyboardTest, TheDefaultSelectAreaShortcutWorksWhileAnotherProgramHoldsAnotherShortcut)
{
    ASSERT_TRUE(m_keyboard.isConnected());
    // Another program holds Ctrl+Shift+2, the default window-capture shortcut.
    ASSERT_TRUE(m_keyboard.grab("2", {testing::XModifier::control | testing::XModifier::shift}));
    // The two connections have no common order on the server. The grab must have arrived before
    // the manager asks for the same keys, or the manager could win them.
    m_keyboard.sync();

    const auto manager = makeManager();
    bindAll(*manager);

    // The hot key exists even though its grab was refused; the refusal shows only in the
    // controller's record, where grabbedChord stays empty.
    const auto windowCapture = HotKeysController::box(*manager->hotKey(ShortcutKey::captureWindow));
    ASSERT_TRUE(windowCapture);
    EXPECT_FALSE(windowCapture->grabbedChord);
    // The refusal is looked for in the log file itself, not in the fixture's m_log.
    QFile log(LogWriter::defaultFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(QStringLiteral("does not work"))) << "the refusal is reported";

    testing::typeDefaultSelectAreaShortcut(m_keyboard);
    // The typed keys come back from the X server as events, so the count can rise only while the
    // event loop runs. The other program's grab must not have kept this shortcut from working.
    EXPECT_TRUE(processEventsUntil([&] { return m_taps[TapEvent::screenCapture] == 1; }));
}

TEST(HotKeyEventsManager, RunsTheStoredActionOfTheCombinationAndLogsUnknownOnes)
{
    // There is no fixture here, so the test clears the container itself and registers the log
    // alone.
    ServiceContainer::shared().removeAll();
    const auto log = std::make_shared<testing::RecordingLog>();
    ServiceContainer::shared().registerInstance<LogService>(QStringLiteral("logService"), log);

    HotKeyEventsManager manager;
    int stored = 0;
    int carried = 0;
    const HotKeyCombination undo{HotKeyChar::z, std::nullopt, {HotKeyModifier::command}};
    manager.insert({undo, [&] { ++stored; }});

    // The event has the stored combination but brings another action. The combination is the key
    // of the lookup, and the stored action is the one that runs.
    manager.handle({undo, [&] { ++carried; }});
    EXPECT_EQ(stored, 1);
    EXPECT_EQ(carried, 0);

    // Command+Y was not inserted, so neither the action it brings nor the stored one runs, and the
    // event leaves only a line in the log.
    manager.handle({HotKeyCombination{HotKeyChar::y, std::nullopt, {HotKeyModifier::command}}, [&] { ++carried; }});
    EXPECT_EQ(stored, 1);
    EXPECT_EQ(carried, 0);
    EXPECT_TRUE(log->contains(QStringLiteral("Unknown hotKey = ")));
    ServiceContainer::shared().removeAll();
}

} // namespace
} // namespace orvel
