/*
 * Drives AppDelegateService through launches, popover openings, captures, settings windows and
 * sign-in callbacks, and checks what reaches the services around it. The fixture registers the
 * application's own services, puts recording ones over some of them and then makes the service, so
 * a test that registers more before a launch usually makes the service again. Tests act through
 * the service's methods, the notification center or the X server, and finish a capture by hand
 * through the tool, the picker or the scene. Much of the work runs on later turns of the event
 * loop, so results are waited for with processEventsUntil, while a check made right after a call
 * shows what happens inside that call. Some tests need another screen density or a window manager
 * and run in a child process.
 */
#include "app/shell/AppDelegate.h"
#include "app/core/AppConstants.h"
#include "app/shell/AppDelegateService.h"
#include "app/shell/ApplicationServices.h"
#include "app/core/NotificationNames.h"
#include "app/shell/statusitem/PopoverWindow.h"
#include "app/shell/statusitem/StatusItem.h"
#include "app/shell/hotkeys/GlobalHotKeysManager.h"
#include "app/shell/SignInPage.h"
#include "app/shell/tests/LaunchFakes.h"

#include "Platform/testing/OtherXClient.h"

#include "app/annotationtools/socialeditor/ImageSocialEditorWindowController.h"
#include "app/capture/CaptureWindows.h"
#include "app/capture/ScreenCaptureSceneFramesManager.h"
#include "app/core/settings/InputSettings.h"
#include "app/core/system/OpenAlerts.h"
#include "app/library/ScreenCaptureStore.h"
#include "app/menubar/MenuBarViewController.h"
#include "app/onboarding/CardWindow.h"
#include "app/onboarding/LoginViewController.h"
#include "app/settings/SettingsGeneralViewController.h"
#include "app/settings/SettingsTabbedViewController.h"
#include "app/settings/SettingsWindowController.h"
#include "app/testing/ChildTestExpectations.h"
#include "app/testing/DefaultShortcuts.h"
#include "app/testing/RecordingNotifications.h"
#include "app/testing/RecordingShareService.h"
#include "app/testing/SettingsAsFound.h"

#include "OrvelShared/foundation/SharedServices.h"
#include "OrvelShared/foundation/files/FileStorage.h"
#include "OrvelShared/foundation/strings/Strings.h"
#include "Platform/defaults/UserDefaults.h"
#include "Platform/PlatformLoader.h"
#include "Platform/dispatch/MainQueue.h"
#include "Platform/input/NullInputClock.h"
#include "Platform/notifications/NotificationCenter.h"
#include "Platform/testing/EventLoop.h"
#include "Platform/testing/FileTestSupport.h"
#include "Platform/testing/ScopedEnvironmentVariable.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMessageBox>
#include <QMimeData>
#include <QPixmapCache>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <map>
#include <mutex>


#include <gtest/gtest.h>

namespace orvel {
namespace {

using testing::processEventsUntil;

// Counts the requests and answers each with a failure inside the call itself, so the caller's
// completion has run before updateProfileIfNeeded returns. No network is touched, and the launch
// has to go on without a profile.
class RecordingProfileUpdates final : public ProfileUpdateService {
public:
    void updateProfileIfNeeded(Completion completion) override
    {
        ++requests;
        if (completion)
            completion(Result<ProfileResponse, CloudError>::failure(URLError{}));
    }
    int requests = 0;
};

// Where the tool's files were decoded.
class DecodeProbe {
public:
    // Runs on whichever thread decodes the file, while the test polls the list from the main
    // thread; the lock keeps the two apart.
    void record()
    {
        const std::lock_guard lock(m_mutex);
        m_onMainThread.append(MainQueue::isMainThread());
    }
    // Returned by value under the lock, so the caller compares a list that a later decode no
    // longer changes.
    QList<bool> onMainThread() const
    {
        const std::lock_guard lock(m_mutex);
        return m_onMainThread;
    }

private:
    mutable std::mutex m_mutex;
    QList<bool> m_onMainThread;
};

// The launch service over the application's own registrations, with the
// services it reports to, the account and the capture tools replaced.
class LaunchServiceTest : public ::testing::Test {
protected:
    // The order matters: the application's registrations come first, the recording services then
    // take the same names, and the service under test is made last, so that it meets the
    // replacements from its first resolve on.
    void SetUp() override
    {
        ServiceContainer& container = ServiceContainer::shared();
        container.removeAll();
        registerSharedServices();
        registerApplicationServices();
        AppDelegate::replaceFrameworkServices();
        // The state of a person who has not been through the tutorial, in which a capture can
        // bring the first card.
        m_userStore->tutorialFinished = false;
        container.registerInstance<LogService>(QStringLiteral("logService"), m_log);
        container.registerInstance<UserAccountStoreService>(QStringLiteral("userAccountStoreService"), m_userStore);
        container.registerInstance<AnalyticsService>(QStringLiteral("analyticsService"), m_analytics);
        // Asked here and not in the fixture's constructor, where a virtual call would not reach
        // the derived fixture's answer. When it says yes, the registration made by the application
        // above stays in force.
        if (!usesTheDesktopsHotKeys())
            container.registerInstance<GlobalHotKeysService>(QStringLiteral("globalHotKeysService"), m_hotKeys);
        container.registerInstance<AlertsPresenterService>(QStringLiteral("alertsPresenterService"), m_alerts);
        container.registerInstance<ProfileUpdateService>(QStringLiteral("profileUpdateService"), m_profileUpdates);
        m_service = makeService();
    }

    // Builds a service whose scene, tool and picker the test can reach. The service owns them; the
    // fixture keeps plain pointers, which each further call sets anew. The scene and the tool are
    // handed over as factories that run when the service wants the part, so their pointers may
    // still be null when this returns.
    std::unique_ptr<AppDelegateService> makeService()
    {
        AppDelegateService::Parts parts;
        parts.makeScreenCaptureScene = [this]() -> std::unique_ptr<ScreenCaptureScene> {
            // The real scene leaves m_scene as it was, so a test that uses it has to go through
            // screenshotController() and not through scene().
            if (usesTheRealScene())
                return std::make_unique<ScreenCaptureScene>();
            auto scene = std::make_unique<tests::FakeScreenCaptureScene>();
            m_scene = scene.get();
            return scene;
        };
        parts.makeScreenshotCLI = [this] {
            auto tool = std::make_unique<tests::ManualScreenshotCLI>();
            m_tool = tool.get();
            return tool;
        };
        // The picker is handed over ready made and not as a factory, so m_picker can be used as
        // soon as the service exists.
        auto picker = std::make_unique<tests::FakeWindowPicker>();
        m_picker = picker.get();
        parts.windowPickerManager = std::move(picker);
        parts.dragDropService = std::make_unique<DragDropService>();
        // The decoding is the real one; the wrapper only notes the thread first. The probe is
        // captured as a shared pointer, so a decode that is still running on another thread has
        // something to write to.
        parts.toolFileReader = std::make_unique<ToolFileReader>([decodes = m_decodes](const QString& path) {
            decodes->record();
            return ToolFileReader::decodeFile(path);
        });
        return std::make_unique<AppDelegateService>(std::move(parts));
    }

    void TearDown() override
    {
        // The service is destroyed while the container is still filled, as its parts may use
        // services while they go. After this line m_scene, m_tool and m_picker point at nothing
        // usable.
        m_service.reset();
        ServiceContainer::shared().removeAll();
    }

    virtual bool usesTheDesktopsHotKeys() const { return false; }
    virtual bool usesTheRealScene() const { return false; }

    // Asking the service for its scene first makes it run the factory if it has not yet, and the
    // factory sets m_scene. Reading m_scene directly could find null, or the scene of a service
    // that has been replaced.
    tests::FakeScreenCaptureScene& scene()
    {
        m_service->screenshotController();
        return *m_scene;
    }
    // Goes through the service for the same reason as scene(): the request is what makes the tool
    // and sets m_tool.
    tests::ManualScreenshotCLI& tool()
    {
        m_service->screenshotCLI();
        return *m_tool;
    }
    // The pointer resolved here is gone on return, so the reference is good for as long as the
    // container holds the service.
    SettingsService& settings()
    {
        return *ServiceContainer::shared().resolve<SettingsService>(QStringLiteral("settingsService"));
    }
    PreviousSelectionService& previousSelection()
    {
        return *ServiceContainer::shared().resolve<PreviousSelectionService>(QStringLiteral("previousSelectionService"));
    }
    // Writes a real picture, as the tool leaves one, and counts the names up from "tool-1.png".
    // Other tests rely on both the first name and the 40 x 30 size.
    QUrl temporaryScreenshot()
    {
        const QString path = m_folder.filePath(QStringLiteral("tool-%1.png").arg(++m_files));
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        image.save(path);
        return QUrl::fromLocalFile(path);
    }
    // The file is removed at some later moment, so its going is waited for; false means that it
    // was still there when the waiting ended.
    static bool fileGoes(const QUrl& url)
    {
        return processEventsUntil([&] { return !QFile::exists(url.toLocalFile()); });
    }
    void signIn() { m_userStore->setKey(QStringLiteral("current-key")); }
    // A click on the tray icon, made now.
    void clickTheIcon() { m_service->togglePopoverPressed(m_clock->now()); }
    // A click made once the popover could be seen.
    void clickTheIconOnThePopoverSeen()
    {
        // A fatal failure leaves only this helper and not the test that called it, which is why
        // the callers wrap the call in ASSERT_NO_FATAL_FAILURE. Without the wait, a click right
        // after the opening would leave the popover open, as it was made before anybody could see
        // it.
        ASSERT_TRUE(processEventsUntil([&] { return m_service->popover().hasBeenSeenBy(m_clock->now()); }));
        clickTheIcon();
    }
    // Launches and lets the start run on past the icon to its end.
    void launchToTheEnd(bool startedAtLogin)
    {
        m_service->launch(startedAtLogin);
        // The launch writes this line as its last step, on a later turn than the one launch() is
        // called in, so its coming marks the end.
        ASSERT_TRUE(processEventsUntil([&] { return m_log->contains(QStringLiteral("The app has been launched")); }));
    }

    // A launch writes the initial shortcuts, and tests store capture modes
    // that decide whether a capture brings a tutorial card.
    const testing::SettingsAsFound m_settingsAtStart;
    std::shared_ptr<testing::RecordingLog> m_log = std::make_shared<testing::RecordingLog>();
    std::shared_ptr<testing::FakeUserAccountStore> m_userStore = std::make_shared<testing::FakeUserAccountStore>();
    std::shared_ptr<testing::RecordingAnalytics> m_analytics = std::make_shared<testing::RecordingAnalytics>();
    std::shared_ptr<testing::FakeGlobalHotKeys> m_hotKeys = std::make_shared<testing::FakeGlobalHotKeys>();
    std::shared_ptr<testing::RecordingAlerts> m_alerts = std::make_shared<testing::RecordingAlerts>();
    std::shared_ptr<RecordingProfileUpdates> m_profileUpdates = std::make_shared<RecordingProfileUpdates>();
    std::shared_ptr<DecodeProbe> m_decodes = std::make_shared<DecodeProbe>();
    // These three are owned by the service, or by what it made, and are not to be deleted here.
    tests::FakeScreenCaptureScene* m_scene = nullptr;
    tests::ManualScreenshotCLI* m_tool = nullptr;
    tests::FakeWindowPicker* m_picker = nullptr;
    std::unique_ptr<AppDelegateService> m_service;
    // The application's clock of input: the X server's, which all its
    // clients share.
    const std::unique_ptr<InputClock> m_clock = PlatformLoader::forApplication().createInputClock();
    QTemporaryDir m_folder;
    int m_files = 0;
};

// MARK: - Start-up

TEST_F(LaunchServiceTest, LaunchStartsTheServicesTracksTheStartAndSaysSo)
{
    // Started as at login, so the popover does not open by itself and add its own events to the
    // counts below.
    launchToTheEnd(true);

    EXPECT_EQ(m_hotKeys->registrations, 1);
    EXPECT_EQ(m_hotKeys->actions.size(), 6u);
    EXPECT_EQ(m_analytics->count(ActionType::startApp), 1);
    EXPECT_EQ(m_analytics->identities, QStringList{settings().userID()});
    EXPECT_GE(m_analytics->superPropertyRegistrations, 1);
    // Nothing was stored before the launch, so the true comes from the defaults that the launch
    // fills in.
    EXPECT_EQ(settings().enableScreenshotSound().get(), true);
    EXPECT_EQ(settings().captureWindowsShadows().get(), true);
    EXPECT_EQ(m_log->lines().last(), QStringLiteral("The app has been launched"));
    const auto statusItems = ServiceContainer::shared().resolve<StatusItemService>(QStringLiteral("statusItemService"));
    // The same object and not just an equal one: the services that change the icon have to work on
    // the icon that the launch shows.
    EXPECT_EQ(statusItems->statusItem(), &m_service->statusItem().trayIcon());
}

TEST_F(LaunchServiceTest, StoredFalseCaptureSettingsSurviveTheLaunch)
{
    // Stored before the launch. A default may be filled in only where no value is stored, so a
    // stored false has to count as a value and not as a missing one.
    settings().enableScreenshotSound().set(false);
    settings().captureWindowsShadows().set(false);
    launchToTheEnd(true);
    EXPECT_EQ(settings().enableScreenshotSound().get(), false);
    EXPECT_EQ(settings().captureWindowsShadows().get(), false);
}

// A tray that notes which of the slower start steps had begun when the launch
// handed it the icon.
class IconWatchingTray final : public StatusItemService {
public:
    explicit IconWatchingTray(std::shared_ptr<QStringList> begun) : m_begun(std::move(begun)) {}

    // Copies the list at the moment of the hand-over. Names added later stay out of the copy, so
    // it holds just what had begun before the icon.
    void setup(QSystemTrayIcon* statusItem) override
    {
        m_statusItem = statusItem;
        iconVisible = statusItem->isVisible();
        begunBeforeTheIcon = *m_begun;
    }
    QSystemTrayIcon* statusItem() const override { return m_statusItem; }
    bool ignoreProgressUpdates() const override { return false; }
    void setIgnoreProgressUpdates(bool) override {}
    void setTitle(const std::optional<QString>&) override {}
    void setPausedTitle(const QString&) override {}

    bool iconVisible = false;
    QStringList begunBeforeTheIcon;

private:
    std::shared_ptr<QStringList> m_begun;
    QSystemTrayIcon* m_statusItem = nullptr;
};

TEST_F(LaunchServiceTest, TheIconShowsBeforeTheLibraryTheDevicesAndTheKeyringAreAskedForWhichFollowAtOnce)
{
    // The services whose making starts the slow work: the library's scan,
    // the listing of the chosen camera and microphone, the wait for the
    // keyring's answer.
    auto begun = std::make_shared<QStringList>();
    ServiceContainer& container = ServiceContainer::shared();
    // Registered as factories, which run when the service is first resolved: the name in the list
    // tells that something asked for the service, and a registration alone writes nothing.
    container.registerService<ScreenCaptureStoreService>(QStringLiteral("screenCaptureStoreService"), [begun] {
        begun->append(QStringLiteral("library scan"));
        return std::make_shared<ScreenCaptureStore>();
    });
    container.registerService<InputSettingsService>(QStringLiteral("inputSettingsService"), [begun] {
        begun->append(QStringLiteral("device listing"));
        return std::make_shared<InputSettings>();
    });
    container.registerService<UserAccountStoreService>(QStringLiteral("userAccountStoreService"),
                                                       [begun, store = m_userStore] {
                                                           begun->append(QStringLiteral("keyring read"));
                                                           return store;
                                                       });
    const auto tray = std::make_shared<IconWatchingTray>(begun);
    container.registerInstance<StatusItemService>(QStringLiteral("statusItemService"), tray);
    // Made again so that a service built after the registrations above does the launching. It has
    // the standard parts and the one from the set-up is destroyed here, so scene(), tool() and
    // m_picker must not be used in the rest of this test.
    m_service = std::make_unique<AppDelegateService>(AppDelegateService::Parts::standard());

    launchToTheEnd(false);
    EXPECT_TRUE(tray->iconVisible);
    // Empty at the hand-over, while the full list below shows that all three steps did begin
    // afterwards.
    EXPECT_EQ(tray->begunBeforeTheIcon, QStringList{});
    EXPECT_EQ(m_hotKeys->registrations, 1) << "the hot keys work from the icon's turn on";
    // The order among the three is left open, so they are compared sorted. As the whole list is
    // compared, a factory that ran twice would show too.
    begun->sort();
    EXPECT_EQ(*begun, (QStringList{QStringLiteral("device listing"), QStringLiteral("keyring read"),
                                   QStringLiteral("library scan")}));
}

// The services the launch drives, each writing the step it was asked for
// into the launch's own log, so that one list holds every step in its order.
class LaunchJournal {
public:
    explicit LaunchJournal(std::shared_ptr<testing::RecordingLog> log) : m_log(std::move(log)) {}

    void step(const QString& name) const { m_log->debug(stepPrefix + name); }

    // The steps and the launch's own lines about them, a step asked for
    // several times in a row counted once.
    QStringList steps() const
    {
        // Reads the log from its start each time. Lines with the prefix give the step after it,
        // two of the launch's own lines are taken in as steps, and the others are skipped. The
        // "Process id: " line ends in a number that differs with each run, so it gets a fixed
        // name.
        QStringList steps;
        for (const QString& line : m_log->lines()) {
            QString step;
            if (line.startsWith(stepPrefix))
                step = line.mid(stepPrefix.size());
            else if (line.startsWith(QStringLiteral("Process id: ")))
                step = QStringLiteral("popover after the launch considered");
            else if (line == QStringLiteral("The app has been launched"))
                step = line;
            // Only a repetition directly after the same step is dropped. "super properties
            // registered" therefore stands twice in the expected list, once in the launch and once
            // after the profile's answer, as other steps lie between.
            if (!step.isEmpty() && (steps.isEmpty() || steps.last() != step))
                steps.append(step);
        }
        return steps;
    }

private:
    inline static const QString stepPrefix = QStringLiteral("step: ");
    // Shared by the copies: each recording service holds a journal of its own by value, and they
    // all write into one log.
    std::shared_ptr<testing::RecordingLog> m_log;
};

class JournalTray final : public StatusItemService {
public:
    explicit JournalTray(LaunchJournal journal) : m_journal(std::move(journal)) {}
    // Keeps the icon as well as noting the step, because statusItem() has to give back what was
    // set up.
    void setup(QSystemTrayIcon* statusItem) override
    {
        m_statusItem = statusItem;
        m_journal.step(QStringLiteral("status item set up"));
    }
    QSystemTrayIcon* statusItem() const override { return m_statusItem; }
    bool ignoreProgressUpdates() const override { return false; }
    void setIgnoreProgressUpdates(bool) override {}
    void setTitle(const std::optional<QString>&) override {}
    void setPausedTitle(const QString&) override {}

private:
    LaunchJournal m_journal;
    QSystemTrayIcon* m_statusItem = nullptr;
};

class JournalHotKeys final : public GlobalHotKeysService {
public:
    explicit JournalHotKeys(LaunchJournal journal) : m_journal(std::move(journal)) {}
    void registerHotKeys() override { m_journal.step(QStringLiteral("hot keys registered")); }
    void unregisterHotKeys() override {}
    bool hotKeysEnabled() const override { return true; }
    // Called for one action after another; steps() folds the uninterrupted run into one entry, so
    // the expected list does not depend on the number of actions.
    void setTapEvent(TapEvent, Action) override { m_journal.step(QStringLiteral("hot key actions bound")); }
    void setScreenClearing(ScreenClearing) override {}

private:
    LaunchJournal m_journal;
};

class JournalAnalytics final : public AnalyticsService {
public:
    explicit JournalAnalytics(LaunchJournal journal) : m_journal(std::move(journal)) {}
    void track(ActionType event, const AnalyticsProperties&) override
    {
        // Other events are let through unnoted, so that a capture or an opening tracked on the way
        // would not put a step between those of the launch.
        if (event == ActionType::startApp)
            m_journal.step(QStringLiteral("start tracked"));
    }
    void registerSuperProperties() override { m_journal.step(QStringLiteral("super properties registered")); }
    void identify(const QString&) override { m_journal.step(QStringLiteral("user identified")); }

private:
    LaunchJournal m_journal;
};

class JournalOnboarding final : public OnboardingService {
public:
    explicit JournalOnboarding(LaunchJournal journal) : m_journal(std::move(journal)) {}
    void checkScreenRecordingPermission() override { m_journal.step(QStringLiteral("onboarding checked")); }
    void closeInitialWindow() override {}
    void closeCurrentWindow() override {}
    void showCaptureModesStep(const Screenshots::Screenshot&) override {}
    void showRecordingPermissionCard(bool, std::function<void()>) override {}
    void showMicrophonePermissionCard(bool, std::function<void()>) override {}

private:
    LaunchJournal m_journal;
};

class JournalProfileUpdates final : public ProfileUpdateService {
public:
    explicit JournalProfileUpdates(LaunchJournal journal) : m_journal(std::move(journal)) {}
    void updateProfileIfNeeded(Completion completion) override
    {
        // Noted before the completion is called, so the request stands ahead of whatever the
        // answer sets off. The answer comes inside the call, and still the expected list has its
        // effect after the launch's last step.
        m_journal.step(QStringLiteral("profile update asked for"));
        if (completion)
            completion(Result<ProfileResponse, CloudError>::failure(URLError{}));
    }

private:
    LaunchJournal m_journal;
};

TEST_F(LaunchServiceTest, TheLaunchRunsItsStepsInTheirOrder)
{
    // Writes into the log that the set-up registered as the log service, which puts the steps and
    // the launch's own lines into one sequence.
    const LaunchJournal journal(m_log);
    ServiceContainer& container = ServiceContainer::shared();
    container.registerInstance<StatusItemService>(QStringLiteral("statusItemService"),
                                                  std::make_shared<JournalTray>(journal));
    container.registerInstance<GlobalHotKeysService>(QStringLiteral("globalHotKeysService"),
                                                     std::make_shared<JournalHotKeys>(journal));
    container.registerInstance<AnalyticsService>(QStringLiteral("analyticsService"),
                                                 std::make_shared<JournalAnalytics>(journal));
    container.registerInstance<OnboardingService>(QStringLiteral("onboardingService"),
                                                  std::make_shared<JournalOnboarding>(journal));
    container.registerInstance<ProfileUpdateService>(QStringLiteral("profileUpdateService"),
                                                     std::make_shared<JournalProfileUpdates>(journal));
    // The making of the store is the mark for this step: the first thing to resolve it is the
    // wiring, and the factory notes it then.
    container.registerService<ScreenCaptureStoreService>(QStringLiteral("screenCaptureStoreService"), [journal] {
        journal.step(QStringLiteral("service delegates wired"));
        return std::make_shared<ScreenCaptureStore>();
    });
    // The stored values that the settings' steps write, as on a first start.
    const std::map<QString, QString> writtenBySteps{
        {QStringLiteral("settings_migration_v2_keys"), QStringLiteral("settings migrated")},
        {QStringLiteral("HotKeySettings.initialShortcutsWritten_5"), QStringLiteral("initial shortcuts written")},
        {QStringLiteral("enableScreenshotSound"), QStringLiteral("capture settings defaulted")},
    };
    UserDefaults& defaults = UserDefaults::standard();
    // The removal has to come before the watch is connected, or a change signalled for it would be
    // noted as a step. It is needed because the launch writes these values only where they are not
    // there yet.
    for (const auto& [key, step] : writtenBySteps)
        defaults.removeObject(key);
    // The connection has no receiver whose end would cut it, and the lambda refers to locals of
    // this test, so it has to be disconnected before the test returns; the defaults live on.
    const QMetaObject::Connection watch
        = QObject::connect(&defaults, &UserDefaults::valueChanged, [&](const QString& key) {
              if (const auto written = writtenBySteps.find(key); written != writtenBySteps.end())
                  journal.step(written->second);
          });
    signIn();
    // The service from the set-up is replaced, so that the one that launches was made with the
    // journal's services registered.
    m_service = std::make_unique<AppDelegateService>(AppDelegateService::Parts::standard());

    launchToTheEnd(true);
    // The launch's closing line is the 14th step. The 15th, caused by the profile's answer, comes
    // on a later turn, so the end of the launch alone would be too early to compare.
    ASSERT_TRUE(processEventsUntil([&] { return journal.steps().count() >= 15; })) << journal.steps().join(u'\n').toStdString();
    QObject::disconnect(watch);

    EXPECT_EQ(journal.steps(), (QStringList{
                                   // The icon's turn.
                                   QStringLiteral("status item set up"),
                                   QStringLiteral("settings migrated"),
                                   QStringLiteral("initial shortcuts written"),
                                   QStringLiteral("hot keys registered"),
                                   QStringLiteral("hot key actions bound"),
                                   // The next turn, behind the icon.
                                   QStringLiteral("service delegates wired"),
                                   QStringLiteral("user identified"),
                                   QStringLiteral("super properties registered"),
                                   QStringLiteral("start tracked"),
                                   QStringLiteral("onboarding checked"),
                                   QStringLiteral("profile update asked for"),
                                   QStringLiteral("popover after the launch considered"),
                                   QStringLiteral("capture settings defaulted"),
                                   QStringLiteral("The app has been launched"),
                                   // The profile's answer.
                                   QStringLiteral("super properties registered"),
                               }));
}

TEST_F(LaunchServiceTest, ThePopoverOpensShortlyAfterAPlainStartButNotAfterALoginStart)
{
    m_service->launch(true);
    // The opening would have been due after one delay; waiting for two makes its absence mean
    // something.
    testing::processEventsFor(AppDelegateService::popoverDelayAfterLaunch * 2);
    EXPECT_FALSE(m_service->popover().isShown());

    // A second service beside the first, started plainly this time. The popover is not there when
    // launch() returns and comes once the event loop has run for the delay.
    AppDelegateService plainStart(AppDelegateService::Parts::standard());
    plainStart.launch(false);
    EXPECT_FALSE(plainStart.popover().isShown());
    EXPECT_TRUE(processEventsUntil([&] { return plainStart.popover().isShown(); }));
}

// Opened over a capture the user started right after the start, the popover
// would take the keys meant for it.
TEST_F(LaunchServiceTest, ACaptureStartedBeforeThePopoversTurnKeepsItClosed)
{
    // Signed out, the area shortcut does nothing, and its row would then have no capture to keep
    // the popover closed.
    signIn();
    const std::vector<std::pair<const char*, std::function<void()>>> captures{
        {"the scene on its way", [] { NotificationCenter::defaultCenter().post(NotificationNames::captureSceneWillShow); }},
        {"the tool's area selection", [this] { m_service->screenshotAreaShortcutAction(); }},
        {"a window to capture being picked", [this] { m_service->windowCaptureShortcutAction(); }},
        {"a window to record being picked", [this] { m_service->recordWindow(true); }},
    };
    for (const auto& [name, capture] : captures) {
        SCOPED_TRACE(name);
        // Each row launches a service of its own, since the opening after the start happens once
        // per launch. makeService also points m_picker at the new service's picker.
        m_service = makeService();
        m_service->launch(false);
        // Runs before the event loop gets a turn, so the capture has begun when the delayed
        // opening comes up for its decision.
        capture();
        // The opening was due after the delay: twice the delay is past it.
        testing::processEventsFor(AppDelegateService::popoverDelayAfterLaunch * 2);
        EXPECT_FALSE(m_service->popover().isShown());
        // Ends what the first row announced, so that a scene said to be on its way does not reach
        // into the next row.
        NotificationCenter::defaultCenter().post(NotificationNames::captureSceneHidden);
    }
}

TEST_F(LaunchServiceTest, ChangedShortcutsAreRegisteredAgainUnlessTheHotKeysArePaused)
{
    m_service->launch(true);
    // The launch made the first registration and the notification makes the second. After the hot
    // keys are switched off the same notification leaves the count at 2: a change of the settings
    // must not switch paused hot keys on again.
    NotificationCenter::defaultCenter().post(NotificationNames::hotKeysSettingsWereUpdated);
    EXPECT_EQ(m_hotKeys->registrations, 2);

    m_hotKeys->unregisterHotKeys();
    NotificationCenter::defaultCenter().post(NotificationNames::hotKeysSettingsWereUpdated);
    EXPECT_EQ(m_hotKeys->registrations, 2);
}

TEST_F(LaunchServiceTest, TerminationTracksTheQuit)
{
    // No launch went before: the quit is tracked even when the program ends without having started
    // fully.
    m_service->applicationWillTerminate();
    EXPECT_EQ(m_analytics->count(ActionType::quitApp), 1);
}

// The real hot keys of the test session's X server, typed through XTEST.
class GlobalHotKeysLaunchTest : public LaunchServiceTest {
protected:
    bool usesTheDesktopsHotKeys() const override { return true; }

    // A connection of its own to the X server, so the keys arrive from outside the program, where
    // a global hot key has to catch them.
    testing::OtherXClient m_keyboard;
};

TEST_F(GlobalHotKeysLaunchTest, TheSelectAreaShortcutTypedOnTheDesktopStartsAnAreaSelection)
{
    ASSERT_TRUE(m_keyboard.isConnected());
    // The area shortcut is ignored while signed out.
    signIn();
    m_service->launch(true);

    testing::typeDefaultSelectAreaShortcut(m_keyboard);
    ASSERT_TRUE(processEventsUntil([&] { return tool().pendingScreenshot != nullptr; }));
    EXPECT_EQ(m_service->screenshotSelectionStatus(), ScreenshotSelectionStatus::screenshotAreaIsBeingSelected);
    EXPECT_EQ(m_analytics->trigger(ActionType::selectScreenArea), QStringLiteral("Shortcut"));

    // Changed shortcuts take effect when the settings say so.
    const auto hotKeySettings =
        ServiceContainer::shared().resolve<HotKeySettingsService>(QStringLiteral("hotkeySettingsService"));
    // Storing the combination does not by itself change what is registered on the desktop; the
    // notification below makes the launch service register again.
    hotKeySettings->setKeyCombo(KeyCombo(HotKeyChar::f7, ModifierFlag::command | ModifierFlag::shift),
                                ShortcutKey::selectShortcut);
    NotificationCenter::defaultCenter().post(NotificationNames::hotKeysSettingsWereUpdated);
    // Ends the first selection. One selection runs at a time, so the new shortcut would otherwise
    // be refused and the second request would never come.
    tool().finishScreenshot(Result<Screenshots::Screenshot, ScreenshotError>::failure(ScreenshotError::userCancelled));
    // The command modifier of the combination is typed as Control here. The tool then has two
    // requests, one from each shortcut.
    m_keyboard.type({"Control_L", "Shift_L"}, "F7");
    EXPECT_TRUE(processEventsUntil([&] { return tool().requestedParams.size() == 2; }));
}

// MARK: - Popover

TEST_F(LaunchServiceTest, ThePopoverShowsTheSignInViewOrTheListAndCountsEachOpening)
{
    m_service->showPopover();
    ASSERT_TRUE(m_service->popover().isShown());
    EXPECT_NE(qobject_cast<LoginViewController*>(m_service->popover().content()), nullptr);
    EXPECT_TRUE(m_service->popover().windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(m_analytics->count(ActionType::openMenuBar), 1);
    EXPECT_EQ(m_profileUpdates->requests, 1);

    // Showing a popover that is already open is not a new opening: neither the event nor the
    // profile request may be counted again.
    m_service->showPopover();
    EXPECT_EQ(m_analytics->count(ActionType::openMenuBar), 1);
    EXPECT_EQ(m_profileUpdates->requests, 1);

    ASSERT_NO_FATAL_FAILURE(clickTheIconOnThePopoverSeen());
    EXPECT_FALSE(m_service->popover().isShown());
}

TEST_F(LaunchServiceTest, SignedInThePopoverShowsTheListAndSigningOutShowsTheSignInView)
{
    signIn();
    m_service->showPopover();
    EXPECT_NE(qobject_cast<MenuBarViewController*>(m_service->popover().content()), nullptr);

    // Signing out with the popover open exchanges its content in place; it is not closed and
    // opened again.
    m_service->logoutPressed();
    EXPECT_FALSE(m_userStore->isLoggedIn());
    EXPECT_NE(qobject_cast<LoginViewController*>(m_service->popover().content()), nullptr);
    EXPECT_TRUE(m_service->popover().isShown());
}

// The area hot key closes the open popover and starts the capture, which
// reads the screen, once the screen shows no part of the popover: also not
// the frame a window manager put around it, which a busy window manager
// takes off late.
TEST_F(LaunchServiceTest, TheAreaHotKeyCapturesOnlyOnceThePopoverAndItsFrameLeftTheScreen)
{
    m_service->showPopover();
    PopoverWindow& popover = m_service->popover();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popover));
    // Plays the window manager from a connection of its own: it puts a frame around the popover
    // and takes it off when the test says so, as late as it likes.
    testing::OtherXClient windowManager;
    const WId window = popover.winId();
    windowManager.frame(window);
    ASSERT_TRUE(windowManager.frameShown());
    std::optional<bool> frameShownAtCapture;
    // Looks at the frame in the very moment the scene is asked to select. The optional stays empty
    // until then, which keeps "no capture yet" apart from "captured without the frame".
    scene().areaSelectionStarted = [&] { frameShownAtCapture = windowManager.frameShown(); };

    m_service->selectScreenAreaShortcutAction();
    ASSERT_FALSE(popover.isShown());
    // The popover's own window has now left the screen while its frame has not, which is the state
    // the capture must not take for a clear screen.
    ASSERT_TRUE(processEventsUntil([&] { return !windowManager.isMapped(window); }));
    // The capture waits on the frame itself: once it watches it, only the
    // frame's leaving lets it on, where a capture after a fixed wait never
    // watches it at all.
    ASSERT_TRUE(processEventsUntil([&] { return windowManager.frameWatchedByOthers(); }));
    EXPECT_FALSE(frameShownAtCapture.has_value()) << "the capture came while the frame was on screen";
    // From here on nothing but the frame holds the capture back, so its going has to be what lets
    // the selection start.
    windowManager.takeFrameOff();
    ASSERT_TRUE(processEventsUntil([&] { return frameShownAtCapture.has_value(); }));
    EXPECT_FALSE(*frameShownAtCapture) << "the capture read the screen with the popover's frame on it";
    EXPECT_EQ(scene().areaSelections, std::vector<QSizeF>{AppDelegateService::ownAreaSelectionSize});
}

// A popover closed for the keep time lets go of its native window, the
// backing store it drew into and the pictures drawn for it; the next opening
// makes them again and shows the same popover, not an empty window.
TEST_F(LaunchServiceTest, AClosedPopoverLetsGoOfItsWindowAndTheNextOpeningShowsItAsBefore)
{
    signIn();
    PopoverWindow& popover = m_service->popover();
    // Long enough that the native window cannot be released during the first half of the test,
    // however slowly it runs.
    popover.setNativeWindowKeepTime(std::chrono::hours(1));
    // The top of the popover (the mode buttons, away from the search field's
    // blinking cursor) as the X server shows it, and as the popover draws it.
    const QRect top(0, 0, popover.width(), MenuBarViewController::listTop - 40);
    // Reads the screen itself at the popover's place and compares it with a fresh drawing of the
    // popover. Both are brought to one format first, as images of different formats do not count
    // as equal. Another window lying over that place would also make them differ.
    const auto shownAsDrawn = [&] {
        const QPoint corner = popover.mapToGlobal(top.topLeft());
        const QImage shown = popover.screen()->grabWindow(0, corner.x(), corner.y(), top.width(), top.height()).toImage();
        return shown.convertToFormat(QImage::Format_RGB32) == popover.grab(top).toImage().convertToFormat(QImage::Format_RGB32);
    };
    // Reads Qt's own mark for a widget that has its native window. Asking winId() would not do, as
    // it makes the window when there is none.
    const auto created = [&] { return popover.testAttribute(Qt::WA_WState_Created); };
    m_service->showPopover();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popover));
    // A window can be exposed before its first picture has reached the screen, so the comparison
    // is repeated until it holds.
    ASSERT_TRUE(processEventsUntil(shownAsDrawn));

    // Opened again within the keep time: the same native window.
    const WId window = popover.winId();
    ASSERT_NO_FATAL_FAILURE(clickTheIconOnThePopoverSeen());
    ASSERT_FALSE(popover.isShown());
    m_service->showPopover();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popover));
    // internalWinId() gives the id without making a window, so an equal id means that the old
    // window was kept through the closing.
    EXPECT_EQ(popover.internalWinId(), window);

    // A picture drawn for the screen, as the icons' pictures are kept.
    const QString drawnPicture = QStringLiteral("drawn for the popover");
    QPixmapCache::insert(drawnPicture, QPixmap(QSize(20, 20)));
    // Set while the popover is open, so it applies to the closing in the next line. The release
    // comes on a later turn of the event loop even with a time of zero.
    popover.setNativeWindowKeepTime(std::chrono::milliseconds(0));
    ASSERT_NO_FATAL_FAILURE(clickTheIconOnThePopoverSeen());
    ASSERT_TRUE(processEventsUntil([&] { return !created(); }));
    EXPECT_EQ(popover.backingStore(), nullptr);
    EXPECT_EQ(popover.internalWinId(), WId(0));
    // The cache is one for the whole program. A picture put in by the test is gone afterwards, so
    // the release empties the cache and does not pick out pictures of its own.
    QPixmap kept;
    EXPECT_FALSE(QPixmapCache::find(drawnPicture, &kept)) << "the pictures drawn for it went with the window";

    m_service->showPopover();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popover));
    EXPECT_TRUE(created());
    EXPECT_TRUE(processEventsUntil(shownAsDrawn));
}

TEST_F(LaunchServiceTest, AnAccountKeyArrivingAfterTheStartTurnsTheSignInViewIntoTheList)
{
    m_service->launch(true);
    m_service->showPopover();
    ASSERT_NE(qobject_cast<LoginViewController*>(m_service->popover().content()), nullptr);

    // Counted from here, since the launch and the opening of the popover have made requests of
    // their own.
    const int profileRequests = m_profileUpdates->requests;

    // As the account store does once a silent keyring answers.
    m_userStore->setSignedIn(true);
    // Changing the account alone tells nobody. The notification is what makes the open popover
    // change its content and ask for the profile once more.
    NotificationCenter::defaultCenter().post(UserAccountStoreService::keyRestoredLateNotification);
    EXPECT_NE(qobject_cast<MenuBarViewController*>(m_service->popover().content()), nullptr);
    EXPECT_TRUE(m_service->popover().isShown());
    EXPECT_EQ(m_profileUpdates->requests, profileRequests + 1);
}

TEST_F(LaunchServiceTest, DuringARecordingAClickStopsItAndTheShortcutOnlyLogs)
{
    scene().currentState = ScreenCaptureState::recording;
    // The click is used up by the stopping: one screencast is stopped and the popover stays
    // closed.
    clickTheIcon();
    EXPECT_EQ(scene().stoppedScreencasts, 1);
    EXPECT_FALSE(m_service->popover().isShown());

    m_service->toggleMenuBarShortcutAction();
    // Still 1: unlike the click, the shortcut neither stops the recording nor opens the popover.
    EXPECT_EQ(scene().stoppedScreencasts, 1);
    EXPECT_TRUE(m_log->contains(QStringLiteral("Can't toggle popover because of screencast recording...")));
    EXPECT_FALSE(m_service->popover().isShown());

    // With the setting off, a click during a recording means the popover again.
    settings().stopScreencastOnMenuBarItem().set(false);
    clickTheIcon();
    EXPECT_TRUE(m_service->popover().isShown());

    settings().stopScreencastOnMenuBarItem().set(true);
    scene().currentState = ScreenCaptureState::paused;
    // The setting is on again and the recording paused, but the popover is open and could be seen,
    // so the click closes it.
    ASSERT_NO_FATAL_FAILURE(clickTheIconOnThePopoverSeen());
    EXPECT_FALSE(m_service->popover().isShown());
}

// The launch opens the popover by itself. A click made before that opening
// reached the screen is handled after it, and one made just after it came
// before the user could see it: both asked for the popover. A click that
// tells no time acts on the popover as it is. The shortcut acts at once.
TEST_F(LaunchServiceTest, AClickClosesThePopoverOnlyIfItCouldBeSeenWhenMadeAndTheShortcutAtOnce)
{
    PopoverWindow& popover = m_service->popover();
    // No time to look is asked for, so the first two clicks are judged by nothing but whether the
    // popover had reached the screen when they were made.
    popover.setTimeToBeSeen(std::chrono::milliseconds(0));
    const std::optional<InputTime> beforeTheOpening = m_clock->now();
    ASSERT_TRUE(beforeTheOpening);
    m_service->showPopover();
    // No event has been handled since showPopover(), so the popover counts as shown but has not
    // been reported on the screen.
    m_service->togglePopoverPressed(beforeTheOpening);
    EXPECT_TRUE(popover.isShown()) << "a click handled before the popover reached the screen closed it";

    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popover));
    m_service->togglePopoverPressed(beforeTheOpening);
    EXPECT_TRUE(popover.isShown()) << "a click made before the popover reached the screen, handled after, closed it";

    // Now the popover is on the screen, and a click made at this moment falls far short of the
    // hour a person is given to see it. Back at zero, the same click closes it.
    popover.setTimeToBeSeen(std::chrono::hours(1));
    clickTheIcon();
    EXPECT_TRUE(popover.isShown()) << "a click made before the popover could be seen closed it";

    popover.setTimeToBeSeen(std::chrono::milliseconds(0));
    clickTheIcon();
    EXPECT_FALSE(popover.isShown());

    popover.setTimeToBeSeen(std::chrono::hours(1));
    m_service->showPopover();
    // Without a time for the click the hour set above plays no part; this waits only for the
    // popover to be on the screen.
    ASSERT_TRUE(processEventsUntil([&] { return popover.hasBeenSeenBy(std::nullopt); }));
    m_service->togglePopoverPressed(std::nullopt);
    EXPECT_FALSE(popover.isShown()) << "a click of no time left the popover on the screen";

    m_service->showPopover();
    // Pressed directly after the opening, with the hour still set and no event handled: the
    // shortcut asks neither question and closes the popover.
    m_service->toggleMenuBarShortcutAction();
    EXPECT_FALSE(popover.isShown());
}

TEST_F(LaunchServiceTest, FilesDroppedOnThePopoverLandInTheLibraryAndAreSharedOnlyWhileSignedIn)
{
    const auto shareService = std::make_shared<testing::RecordingShareService>();
    ServiceContainer::shared().registerInstance<ShareService>(QStringLiteral("shareService"), shareService);
    const auto store =
        ServiceContainer::shared().resolve<ScreenCaptureStoreService>(QStringLiteral("screenCaptureStoreService"));
    const QString library = store->libraryFolderURL().value().toLocalFile();
    const QUrl dropped = temporaryScreenshot();
    QMimeData data;
    // One local file and one web address. The counts of 1 further down hold only if the address is
    // passed over, neither fetched nor shared.
    data.setUrls({dropped, QUrl(QStringLiteral("https://example.org/remote.png"))});
    const auto dropOnThePopover = [&] {
        // A drag comes in first, then it is dropped.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&m_service->popover(), &enter);
        // A drag that is not accepted on its way in gets no drop from Qt. The events are sent by
        // hand here, so the test has to check this itself.
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&m_service->popover(), &drop);
    };
    m_service->showPopover();

    dropOnThePopover();
    // There is no event that tells of nothing happening, so the test lets a fixed time pass in
    // which a copy would have come.
    testing::processEventsFor(std::chrono::milliseconds(300));
    EXPECT_TRUE(QDir(library).isEmpty()) << "signed out nothing lands in the library";
    EXPECT_TRUE(FileStorage().sharedStorageFilesURLs().isEmpty()) << "nor in the exchange folder";
    EXPECT_TRUE(shareService->requests().isEmpty());

    signIn();
    dropOnThePopover();
    ASSERT_TRUE(processEventsUntil([&] { return shareService->shared().size() == 1; }))
        << qPrintable(m_log->lines().join(QLatin1Char('\n')));
    const QStringList files = QDir(library).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    // The library's name keeps the stem of "tool-1.png", followed by a space and further text, and
    // the ending.
    EXPECT_TRUE(files.constFirst().startsWith(QStringLiteral("tool-1 ")) && files.constFirst().endsWith(QStringLiteral(".png")))
        << qPrintable(files.constFirst());
    EXPECT_EQ(shareService->shared(), QList<QUrl>{QUrl::fromLocalFile(QDir(library).filePath(files.constFirst()))});
    // The library's picture settles on the one copy: no second or third item
    // from the copy's hidden name on its way in.
    EXPECT_TRUE(processEventsUntil([&] { return store->screenCaptureURLsGroup().urls.size() == 1; }));
    // The first wait ends as soon as one item is listed. This one gives a second item or a second
    // share the time to turn up before the counts are taken.
    testing::processEventsFor(std::chrono::milliseconds(300));
    EXPECT_EQ(store->screenCaptureURLsGroup().urls.size(), 1);
    EXPECT_EQ(shareService->shared().size(), 1) << "shared once";
    EXPECT_TRUE(FileStorage().sharedStorageFilesURLs().isEmpty());
    // A drop copies: the file that the user dragged stays where it was.
    EXPECT_TRUE(QFile::exists(dropped.toLocalFile()));
}

TEST_F(LaunchServiceTest, ThePopoverSitsUnderTheTrayIconOrAtTheTopRightWithoutOne)
{
    const QRect screen(0, 0, 1920, 1080);
    const QSize size(300, 400);
    // Centred under the icon the left edge would be 1800 + 12 - 150 = 1662, but the margin allows
    // no more than 1920 - 300 - 6 = 1614. The top is the icon's lower edge and the margin, 24 + 6
    // = 30.
    EXPECT_EQ(PopoverWindow::position(size, QRect(1800, 0, 24, 24), screen, screen), QPoint(1614, 30));
    // The icon lies in the lower half, so the popover goes over it: 1056 - 6 - 400 = 650. Centred,
    // the left edge would be 112 - 150 = -38, which is brought in to the margin of 6.
    EXPECT_EQ(PopoverWindow::position(size, QRect(100, 1056, 24, 24), screen, screen), QPoint(6, 650));
    // Without an anchor the corner comes from the available area, which starts below a panel 30
    // high: 30 + 6 = 36, and 1614 from the right as above.
    EXPECT_EQ(PopoverWindow::position(size, QRect(), screen, QRect(0, 30, 1920, 1050)), QPoint(1614, 36));
}

// The sign-in view stands taller than the window's first size.
TEST(PopoverWindowPlacement, AFirstOpeningAboveAPanelAtTheBottomKeepsItsMarginWhateverTheContentsSize)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // bottom() of a QRect is the last row inside it, one less than the edge, hence the + 1. On a
    // screen 1080 high that is 1079 + 1 - 24 = 1056, an icon that ends with the screen.
    const QRect icon(100, screen.bottom() + 1 - 24, 24, 24);
    // One content smaller than the default size and one of 345 x 529, which is narrower but 7
    // taller than it.
    for (const QSize contentSize : {QSize(200, 300), PopoverWindow::defaultSize + QSize(-7, 7)}) {
        SCOPED_TRACE(contentSize.height());
        PopoverWindow popover(std::make_shared<NullInputClock>());
        // Declared after the popover, so it is destroyed before it and leaves it in time. The
        // other way round, the popover that adopted the content would delete an object that lives
        // on the stack.
        QWidget content;
        content.setFixedSize(contentSize);
        popover.setContent(&content);
        popover.showRelativeTo(icon, false);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&popover));
        // The distance is measured from the popover's true lower edge, so a place worked out with
        // the size before the content was laid out would miss it by the difference in height.
        EXPECT_EQ(popover.geometry().bottom() + 1 + PopoverWindow::margin, icon.top());
        popover.hide();
    }
}

// MARK: - Capture entry points

TEST_F(LaunchServiceTest, OneToolSelectionAtATime)
{
    signIn();
    m_service->screenshotAreaShortcutAction();
    EXPECT_EQ(m_service->screenshotSelectionStatus(), ScreenshotSelectionStatus::screenshotAreaIsBeingSelected);
    EXPECT_EQ(m_analytics->trigger(ActionType::selectScreenArea), QStringLiteral("Shortcut"));

    // Both further shortcuts are refused while the first selection waits, whichever kind they ask
    // for, and the tool has still seen one request.
    m_service->screenshotAreaShortcutAction();
    EXPECT_TRUE(m_log->contains(
        QStringLiteral("Can't select screenshot area as another selection action is being performed now")));
    m_service->windowCaptureShortcutAction();
    EXPECT_TRUE(m_log->contains(QStringLiteral("Can't select window as another selection action is being performed now")));
    EXPECT_EQ(tool().requestedParams.size(), 1u);

    tool().finishScreenshot(Result<Screenshots::Screenshot, ScreenshotError>::failure(ScreenshotError::userCancelled));
    EXPECT_EQ(m_service->screenshotSelectionStatus(), ScreenshotSelectionStatus::noActivity);

    m_service->windowCaptureShortcutAction();
    EXPECT_EQ(m_service->screenshotSelectionStatus(), ScreenshotSelectionStatus::windowIsBeingSelected);
    ASSERT_TRUE(m_picker->completion);
    m_picker->completion(SystemWindow{QRect(10, 20, 300, 200)});
    // Picking the window does not end the selection yet; the status goes back when the tool has
    // answered, also when it brings no picture.
    tool().finishWindow(std::nullopt);
    EXPECT_EQ(m_service->screenshotSelectionStatus(), ScreenshotSelectionStatus::noActivity);
}

// The window is picked with the recording's picker, which outlines the
// window under the pointer, and then captured by its id.
TEST_F(LaunchServiceTest, ACapturedWindowIsTheOnePickedAndEscapeOrTheDesktopCaptureNothing)
{
    // The last value is the window's id, which is what the tool must be asked to capture.
    const SystemWindow editor{QRect(10, 20, 300, 200), QStringLiteral("Editor"), std::nullopt, 4242};
    struct Case {
        const char* name;
        std::function<void()> endPicking;
        std::vector<quint32> captured;
    };
    const std::vector<Case> cases{
        {"a window picked", [&] { m_picker->completion(editor); }, {4242}},
        {"the desktop clicked", [this] { m_picker->completion(std::nullopt); }, {}},
        {"escape", [this] { m_picker->cancel(); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The tool lives through all rows, so the ids of the row before are cleared for the
        // comparison below.
        tool().capturedWindowIds.clear();
        m_service->windowCaptureShortcutAction();
        EXPECT_EQ(m_picker->state, WindowPickerManager::ListeningState::listening);
        EXPECT_TRUE(tool().capturedWindowIds.empty()) << "nothing is captured before the click";
        // A recording's pick waits while a window is being picked.
        m_service->recordWindow(true);
        EXPECT_EQ(m_analytics->count(ActionType::recordWindow), 0);

        c.endPicking();
        EXPECT_EQ(m_picker->state, WindowPickerManager::ListeningState::notListening);
        EXPECT_EQ(tool().capturedWindowIds, c.captured);
        // Only a picked window reaches the tool and leaves a request to be answered. After the
        // desktop or Escape there is none to finish.
        if (tool().pendingWindow)
            tool().finishWindow(std::nullopt);
        EXPECT_EQ(m_service->screenshotSelectionStatus(), ScreenshotSelectionStatus::noActivity);
    }
}

// The program's own alerts and questions are no part of a capture made with
// the screenshot tool, whichever road it takes: hidden while the tool runs,
// they come back once it is done, unless the scene shows the capture, which
// then keeps them aside until it closes.
TEST_F(LaunchServiceTest, OpenAlertsLeaveTheScreenWhileTheToolCapturesAndComeBackAfter)
{
    using AreaResult = Result<Screenshots::Screenshot, ScreenshotError>;
    struct Case {
        // start begins the capture, toolStarted tells whether the tool or the picker has got its
        // turn, end finishes the capture, and sceneAfter is the scene's state from then on, which
        // decides whether the alert may come back.
        const char* name;
        std::function<void()> start;
        std::function<bool()> toolStarted;
        std::function<void()> end;
        ScreenCaptureState sceneAfter;
    };
    const std::vector<Case> cases{
        {"an area cancelled", [this] { m_service->selectScreenArea(std::nullopt); },
         [this] { return !tool().requestedParams.empty(); },
         [this] { tool().finishScreenshot(AreaResult::failure(ScreenshotError::userCancelled)); },
         ScreenCaptureState::hidden},
        {"the previous area while the scene shows", [this] { m_service->selectScreenArea(QRectF(10, 20, 300, 200)); },
         [this] { return !tool().requestedParams.empty(); },
         [this] {
             // The scene opens before the tool reports its end, so the alert has to stay hidden
             // although the tool is done.
             scene().currentState = ScreenCaptureState::selection;
             tool().finishScreenshot(AreaResult::failure(ScreenshotError::userCancelled));
         },
         ScreenCaptureState::selection},
        {"a window", [this] { m_service->windowCaptureShortcutAction(); }, [this] { return bool(m_picker->completion); },
         [this] {
             m_picker->completion(SystemWindow{QRect(10, 20, 300, 200), QStringLiteral("Editor"), std::nullopt, 7});
             tool().finishWindow(std::nullopt);
         },
         ScreenCaptureState::hidden},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the state back to where toolStarted is false for each row. A request or a
        // completion left from the row before would make the check after start() fail.
        scene().currentState = ScreenCaptureState::hidden;
        tool().requestedParams.clear();
        m_picker->completion = {};
        auto* alert = new QMessageBox(QMessageBox::Warning, QStringLiteral("Orvel"), QStringLiteral("An alert"));
        OpenAlerts::open(alert);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(alert));

        c.start();
        EXPECT_FALSE(alert->isVisible());
        // The alert is hidden inside the call, but the tool is held back until a later turn, when
        // the screen no longer shows it.
        EXPECT_FALSE(c.toolStarted()) << "the tool started with the alert on the screen";
        ASSERT_TRUE(processEventsUntil(c.toolStarted));

        c.end();
        EXPECT_EQ(m_service->screenshotSelectionStatus(), ScreenshotSelectionStatus::noActivity);
        EXPECT_EQ(alert->isVisible(), c.sceneAfter == ScreenCaptureState::hidden);
        // For the row in which the scene kept the alert aside, this does what the closing of the
        // scene would do; in the others the alert is visible already and stays so.
        scene().windows().bringBackOpenAlerts();
        EXPECT_TRUE(alert->isVisible());
        // Ends the alert, so the next row begins with its own alert alone.
        alert->reject();
    }
}

// Another program held the keyboard for as long as the selection waited:
// the person is told why no capture came. A click on the tray icon meanwhile
// opens the popover and gives the waiting selection up.
TEST_F(LaunchServiceTest, AnAreaSelectionWaitingForTheKeyboardSaysWhyItGaveUpAndYieldsToThePopover)
{
    using AreaResult = Result<Screenshots::Screenshot, ScreenshotError>;
    m_service->selectScreenArea(std::nullopt);
    tool().finishScreenshot(AreaResult::failure(ScreenshotError::keyboardHeldByAnotherProgram));
    ASSERT_TRUE(processEventsUntil([&] { return !m_alerts->information.isEmpty(); }));
    // The recorder joins the title and the text with a line break; both come from the program's
    // strings and not from this test.
    EXPECT_EQ(m_alerts->information,
              QStringList{Strings::text(QStringLiteral("screenshot_keyboard_held_title")) + QLatin1Char('\n')
                          + Strings::text(QStringLiteral("screenshot_keyboard_held_message"))});
    EXPECT_EQ(m_service->screenshotSelectionStatus(), ScreenshotSelectionStatus::noActivity);
    // The selection gave up by itself: nobody asked the tool to cancel.
    EXPECT_EQ(tool().cancellations, 0);

    m_service->selectScreenArea(std::nullopt);
    clickTheIcon();
    EXPECT_TRUE(m_service->popover().isShown());
    EXPECT_EQ(tool().cancellations, 1);
    // The tool does not answer a cancellation on its own here, so the test gives the answer. Being
    // cancelled is no reason to tell the user anything, and the number of messages stays at 1.
    tool().finishScreenshot(AreaResult::failure(ScreenshotError::userCancelled));
    EXPECT_EQ(m_service->screenshotSelectionStatus(), ScreenshotSelectionStatus::noActivity);
    EXPECT_EQ(m_alerts->information.size(), 1);
}

TEST_F(LaunchServiceTest, TheSelectAreaShortcutDoesNothingWhileSignedOut)
{
    m_service->screenshotAreaShortcutAction();
    EXPECT_EQ(m_service->screenshotSelectionStatus(), ScreenshotSelectionStatus::noActivity);
    EXPECT_EQ(m_analytics->count(ActionType::selectScreenArea), 0);
}

TEST_F(LaunchServiceTest, AnAreaCaptureIsReadOffTheMainThreadAndReachesTheSceneDirectly)
{
    const QUrl file = temporaryScreenshot();
    int posted = 0;
    // Listens for the notification under its plain name. It must stay unposted on this road, since
    // the picture goes to the scene directly and a post would announce the capture a second time.
    const Cancellable observer = NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("didCaptureScreenshot"), [&](const Notification&) { ++posted; });

    m_service->selectScreenArea(std::nullopt);
    const Screenshots::Screenshot shot{file, QRectF(10, 20, 101, 51)};
    tool().finishScreenshot(Result<Screenshots::Screenshot, ScreenshotError>::success(shot));

    ASSERT_TRUE(processEventsUntil([&] { return !scene().screenshots.empty(); }));
    ASSERT_EQ(scene().screenshots.size(), 1u);
    // One entry means one decode, and false that it ran on another thread; the wait above ended
    // when the result was back on the main thread.
    EXPECT_EQ(m_decodes->onMainThread(), QList<bool>{false});
    // The size is that of the file and the rectangle that of the tool, here 40 x 30 against 101 x
    // 51. Neither is made to fit the other.
    EXPECT_EQ(scene().screenshots.front().image.size(), QSize(40, 30));
    EXPECT_EQ(scene().screenshots.front().rect, shot.rect);
    // The scene gets the picture and no address, as the temporary file is already gone by the end
    // of this test.
    EXPECT_FALSE(scene().screenshots.front().fileUrl);
    EXPECT_EQ(previousSelection().previousSelectionRect(), QRectF(10, 20, 101, 51));
    EXPECT_EQ(m_service->screenshotSelectionStatus(), ScreenshotSelectionStatus::noActivity);
    EXPECT_EQ(posted, 0);
    EXPECT_FALSE(QFile::exists(file.toLocalFile()));
}

TEST_F(LaunchServiceTest, ACaptureReadWhileTheScenesOwnSelectionOpenedIsDropped)
{
    const QUrl file = temporaryScreenshot();
    m_service->selectScreenArea(std::nullopt);
    tool().finishScreenshot(Result<Screenshots::Screenshot, ScreenshotError>::success({file, QRectF(0, 0, 40, 30)}));
    // The decoding has been asked for but its result has not been handed over, as no event was
    // handled in between. The scene's state has to be looked at again when the picture arrives and
    // not only when the tool ends.
    scene().currentState = ScreenCaptureState::selection;

    ASSERT_TRUE(processEventsUntil([&] { return !m_decodes->onMainThread().isEmpty(); }));
    ASSERT_TRUE(processEventsUntil(
        [&] { return m_service->screenshotSelectionStatus() == ScreenshotSelectionStatus::noActivity; }));
    EXPECT_TRUE(scene().screenshots.empty());
    // A capture that is dropped must not become the previous selection either, unlike the one that
    // reached the scene.
    EXPECT_EQ(previousSelection().previousSelectionRect(), std::nullopt);
    EXPECT_TRUE(fileGoes(file));
}

class LaunchServiceOnTheRealSceneTest : public LaunchServiceTest {
protected:
    // With the real scene scene() has nothing to return, so tests of this fixture ask the service
    // for it.
    bool usesTheRealScene() const override { return true; }
};

// The tool counts the X server's device pixels: on a screen of twice the
// density its rectangle is twice the selection in points, and its picture
// holds every device pixel.
TEST_F(LaunchServiceOnTheRealSceneTest, DISABLED_AtTwiceTheDensityTheToolsCaptureIsFrozenAtItsRectangleInPoints)
{
    // Holds only in a process started at a scale of 2, which the test below provides. The
    // DISABLED_ prefix keeps this one out of an ordinary run.
    ASSERT_DOUBLE_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), 2);
    const QRect toolRect(200, 120, 240, 160);
    // The tool's rectangle divided by the density of 2: 200, 120, 240, 160 become 100, 60, 120,
    // 80.
    const QRectF selection(100, 60, 120, 80);
    QImage picture(toolRect.size(), QImage::Format_RGB32);
    // Red carries the column and green the row, which stay below 240 and 160 and so fit a byte. No
    // two pixels are alike, and a picture that was moved, mirrored or scaled cannot compare equal.
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x, y, (x + y) % 7 * 30));
    }
    const QString path = m_folder.filePath(QStringLiteral("tool.png"));
    ASSERT_TRUE(picture.save(path));
    QCursor::setPos(selection.center().toPoint());

    m_service->selectScreenArea(std::nullopt);
    tool().finishScreenshot(
        Result<Screenshots::Screenshot, ScreenshotError>::success({QUrl::fromLocalFile(path), QRectF(toolRect)}));
    // Hides the member function scene() on purpose of this block, where the real scene is at work;
    // the member would have no recording scene to give.
    ScreenCaptureScene& scene = m_service->screenshotController();
    ASSERT_TRUE(processEventsUntil([&] { return scene.state() == ScreenCaptureState::selection; }));

    EXPECT_EQ(scene.framesManager().captureFrame(), selection);
    const std::optional<QImage> selected = scene.windows().frozenPicture(selection);
    ASSERT_TRUE(selected);
    QImage pixels = selected->convertToFormat(QImage::Format_RGB32);
    pixels.setDevicePixelRatio(1);
    EXPECT_EQ(pixels, picture);
    // The previous selection is kept as the tool gave it, in device pixels, and not in the points
    // of the frame above.
    EXPECT_EQ(previousSelection().previousSelectionRect(), QRectF(toolRect));
    // Takes the scene's windows off the screen before the fixture is torn down.
    scene.setState(ScreenCaptureState::hidden);
}

TEST(LaunchServiceAtTwiceTheDensity, TheToolsCaptureIsFrozenAtItsRectangleInPoints)
{
    // The scale is settled when the application starts, so a test at another density needs a
    // process of its own.
    testing::expectChildTestPassesAtScale(
        QStringLiteral("LaunchServiceOnTheRealSceneTest."
                       "DISABLED_AtTwiceTheDensityTheToolsCaptureIsFrozenAtItsRectangleInPoints"),
        QStringLiteral("2"));
}

TEST_F(LaunchServiceTest, ACaptureDroppedDuringASelectionStillLosesItsTemporaryFile)
{
    const QUrl file = temporaryScreenshot();
    // Here the selection is open before the tool even starts, so the capture is dropped as soon as
    // the tool ends: the checks right after it hold without any turn of the event loop. The file
    // has to go all the same.
    scene().currentState = ScreenCaptureState::selection;
    m_service->selectScreenArea(std::nullopt);
    tool().finishScreenshot(Result<Screenshots::Screenshot, ScreenshotError>::success({file, std::nullopt}));

    EXPECT_TRUE(scene().screenshots.empty());
    EXPECT_EQ(m_service->screenshotSelectionStatus(), ScreenshotSelectionStatus::noActivity);
    EXPECT_TRUE(fileGoes(file));
}

TEST_F(LaunchServiceTest, TriggersAreTheShortcutOrTheContextMenu)
{
    struct Case {
        std::function<void(AppDelegateService&)> run;
        ActionType event;
        const char* trigger;
    };
    // The flag given to capturePreviousSelection tells the shortcut from the menu, which has a
    // method of its own.
    const std::vector<Case> cases{
        {[](AppDelegateService& s) { s.selectScreenAreaFromMenu(); }, ActionType::selectScreenArea, "Context Menu"},
        {[](AppDelegateService& s) { s.captureWindowPressed(); }, ActionType::selectWindow, "Context Menu"},
        {[](AppDelegateService& s) { s.recordWindowPressed(); }, ActionType::recordWindow, "Context Menu"},
        {[](AppDelegateService& s) { s.capturePreviousSelection(true); }, ActionType::capturePreviousSelection,
         "Shortcut"},
        {[](AppDelegateService& s) { s.capturePreviousSelectionPressed(); }, ActionType::capturePreviousSelection,
         "Context Menu"},
    };
    for (const Case& c : cases) {
        c.run(*m_service);
        EXPECT_EQ(m_analytics->trigger(c.event), QString::fromLatin1(c.trigger)) << c.trigger;
        // Whatever the row left waiting is ended, be it an area, a window or a pick. One selection
        // runs at a time, so the next row would be refused and its event would be missing.
        if (tool().pendingScreenshot)
            tool().finishScreenshot(Result<Screenshots::Screenshot, ScreenshotError>::failure(ScreenshotError::userCancelled));
        if (tool().pendingWindow)
            tool().finishWindow(std::nullopt);
        m_picker->cancel();
    }
}

TEST_F(LaunchServiceTest, CapturingThePreviousSelectionReusesItsRectangle)
{
    m_service->capturePreviousSelection(false);
    // With no rectangle stored the request is counted but no tool is started.
    EXPECT_TRUE(tool().requestedParams.empty());
    EXPECT_EQ(m_analytics->count(ActionType::capturePreviousSelection), 1);

    previousSelection().setPreviousSelectionRect(QRectF(5, 6, 70, 80));
    m_service->capturePreviousSelection(false);
    ASSERT_EQ(tool().requestedParams.size(), 1u);
    // The request carries parameters here; a selection the user draws has none to carry.
    ASSERT_TRUE(tool().requestedParams.front());
    EXPECT_EQ(tool().requestedParams.front()->selectionRect, QRectF(5, 6, 70, 80));
}

TEST_F(LaunchServiceTest, RecordingAWindowOpensTheSelectionInAVideoMode)
{
    const auto inputSettings = ServiceContainer::shared().resolve<InputSettingsService>(QStringLiteral("inputSettingsService"));
    struct Case {
        CaptureModeType stored;
        std::optional<CaptureModeType> selected;
    };
    // A window cannot be recorded in the screenshot mode, so the selection is told to use the
    // screencast mode. GIF already is a recording mode, and no mode is given, which leaves it as
    // stored.
    for (const Case& c : {Case{CaptureModeType::screenshot, CaptureModeType::screencast},
                          Case{CaptureModeType::gif, std::nullopt}}) {
        inputSettings->setCaptureMode(c.stored);
        m_service->recordWindow(true);
        ASSERT_TRUE(m_picker->completion);
        m_picker->completion(SystemWindow{QRect(10, 20, 300, 200), QStringLiteral("Editor")});
        EXPECT_EQ(m_picker->state, WindowPickerManager::ListeningState::notListening);
        ASSERT_FALSE(scene().selections.empty());
        EXPECT_EQ(scene().selections.back().mode, c.selected);
        EXPECT_EQ(scene().selections.back().rect, QRectF(10, 20, 300, 200));
    }

    const size_t selections = scene().selections.size();
    scene().currentState = ScreenCaptureState::selection;
    // Emptied so that a completion found afterwards could only come from a new pick. With a
    // selection open there must be none.
    m_picker->completion = nullptr;
    m_service->recordWindow(true);
    EXPECT_FALSE(m_picker->completion);
    EXPECT_EQ(scene().selections.size(), selections);
}

// A recording on its way keeps the scene to itself: the record-window hot
// key picks no window then, and tells why.
TEST_F(LaunchServiceTest, RecordingAWindowWhileARecordingIsUnderwayPicksNothingAndSaysSo)
{
    const auto notifications = std::make_shared<testing::RecordingNotifications>();
    ServiceContainer::shared().registerInstance<UserNotificationsService>(QStringLiteral("userNotificationsService"),
                                                                          notifications);
    for (const ScreenCaptureState state : {ScreenCaptureState::recording, ScreenCaptureState::paused}) {
        scene().currentState = state;
        m_service->recordWindow(true);
        EXPECT_EQ(m_picker->state, WindowPickerManager::ListeningState::notListening);
    }
    EXPECT_EQ(m_analytics->count(ActionType::recordWindow), 0);
    // One message for each of the two states: the second press is told as well, not just the
    // first.
    ASSERT_EQ(notifications->shown.size(), 2);
    for (const auto& shown : notifications->shown)
        EXPECT_EQ(shown.first.kind(), NotificationType::Kind::recordingUnderway);
}

TEST_F(LaunchServiceTest, TheOwnAreaSelectionStartsAtItsFixedSize)
{
    m_service->selectScreenAreaShortcutAction();
    ASSERT_EQ(scene().areaSelections.size(), 1u);
    EXPECT_EQ(scene().areaSelections.front(), QSizeF(500, 200));
    // The scene's own selection is not one of the tool's, so the status that keeps those apart
    // does not change.
    EXPECT_EQ(m_service->screenshotSelectionStatus(), ScreenshotSelectionStatus::noActivity);
}

// The popover is no part of a capture: the hot key of the own area selection
// closes it, as the menu's road does, and the scene reads the screen once the
// windows under it are drawn again.
TEST_F(LaunchServiceTest, TheAreaSelectionHotKeyClosesThePopoverBeforeTheSceneReadsTheScreen)
{
    m_service->showPopover();
    ASSERT_TRUE(m_service->popover().isShown());

    m_service->selectScreenAreaShortcutAction();

    EXPECT_FALSE(m_service->popover().isShown());
    // The popover is hidden inside the call and the scene asked on a later turn; an entry here
    // would mean that the capture came at once.
    EXPECT_TRUE(scene().areaSelections.empty()) << "the screen under the popover is drawn first";
    ASSERT_TRUE(processEventsUntil([&] { return scene().areaSelections.size() == 1u; }));
    EXPECT_FALSE(m_service->popover().isShown());
}

TEST_F(LaunchServiceTest, TheFullScreenHotKeyReadsTheScreenOnceThePopoverLeftIt)
{
    launchToTheEnd(true);
    // The launch hands this function to the hot keys service. It takes what is to be done with the
    // clear screen and runs it when nothing of the program is in the way.
    ASSERT_TRUE(m_hotKeys->screenClearing);
    m_service->showPopover();
    ASSERT_TRUE(m_service->popover().isShown());
    bool captured = false;

    m_hotKeys->screenClearing([&] { captured = true; });

    EXPECT_FALSE(m_service->popover().isShown());
    EXPECT_FALSE(captured) << "the screen under the popover is drawn first";
    ASSERT_TRUE(processEventsUntil([&] { return captured; }));

    captured = false;
    m_hotKeys->screenClearing([&] { captured = true; });
    // Run inside the call: the waiting is for windows that leave the screen, and none had to.
    EXPECT_TRUE(captured) << "with no popover shown nothing needs to wait";

    // Nor is an alert of the program's in the picture: it comes back after.
    auto* alert = new QMessageBox(QMessageBox::Warning, QStringLiteral("Orvel"), QStringLiteral("An alert"));
    OpenAlerts::open(alert);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(alert));
    std::optional<bool> alertShownAtCapture;
    m_hotKeys->screenClearing([&] { alertShownAtCapture = alert->isVisible(); });
    EXPECT_FALSE(alertShownAtCapture.has_value()) << "the screen under the alert is drawn first";
    ASSERT_TRUE(processEventsUntil([&] { return alertShownAtCapture.has_value(); }));
    EXPECT_FALSE(*alertShownAtCapture);
    // Back as soon as the capture has been made, with no further turn of the event loop in
    // between.
    EXPECT_TRUE(alert->isVisible());
    alert->reject();
}

// MARK: - Windows and web pages

TEST_F(LaunchServiceTest, SettingsOpenOnceAtATimeAndEveryOpeningCounts)
{
    m_service->openSettings();
    SettingsWindowController* first = m_service->settingsWindow();
    ASSERT_NE(first, nullptr);
    // The menu's road leads to the window that is open already. The opening is counted again all
    // the same, which makes 2.
    m_service->settingsPressed();
    EXPECT_EQ(m_service->settingsWindow(), first);
    EXPECT_EQ(m_analytics->count(ActionType::openSettings), 2);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->width(), SettingsWindowController::windowWidth);
    EXPECT_FALSE(first->windowFlags().testFlag(Qt::Tool)) << "an ordinary window, with a taskbar entry";
    EXPECT_EQ(ServiceContainer::shared().resolve<DockService>(QStringLiteral("dockService"))->activationPolicy(),
              DockService::ActivationPolicy::regular);

    first->close();
    // The service forgets the window when it closes and makes another one at the next request, so
    // the pointer kept in first must not be used from here on.
    EXPECT_EQ(m_service->settingsWindow(), nullptr);
    m_service->openSettings();
    ASSERT_NE(m_service->settingsWindow(), nullptr);
    EXPECT_NE(qobject_cast<SettingsGeneralViewController*>(
                  m_service->settingsWindow()->tabbedViewController()->childViewController()),
              nullptr)
        << "a new window opens on the General tab";
}

TEST_F(LaunchServiceTest, EachSocialEditorOpeningIsANewWindow)
{
    m_service->socialImageEditorPressed();
    m_service->socialImageEditorPressed();
    QList<ImageSocialEditorWindowController*> editors;
    // Goes through all top-level widgets of the program, so windows that are hidden are left out
    // of the count.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* editor = qobject_cast<ImageSocialEditorWindowController*>(widget); editor && editor->isVisible())
            editors.append(editor);
    }
    ASSERT_EQ(editors.size(), 2);
    for (ImageSocialEditorWindowController* editor : editors) {
        EXPECT_EQ(editor->windowTitle(), QStringLiteral("Pictures decorator"));
        EXPECT_EQ(editor->minimumSize(), QSize(700, 800));
        editor->close();
    }
}

TEST_F(LaunchServiceTest, TheSignInViewOpensTheSignInAndPrivacyPages)
{
    tests::OpenedPages pages;
    m_service->showPopover();
    auto* login = qobject_cast<LoginViewController*>(m_service->popover().content());
    ASSERT_NE(login, nullptr);
    login->signInButton()->click();
    login->privacyButton()->click();
    // Both go to the browser through xdg-open, which says whether one took them.
    ASSERT_TRUE(processEventsUntil([&] { return pages.browserPages().size() == 2; }));
    const QList<QUrl> opened = pages.browserPages();
    // Compared as sets, because each page is opened by a process of its own and either may be the
    // first to arrive.
    EXPECT_EQ(QSet<QUrl>(opened.cbegin(), opened.cend()),
              (QSet<QUrl>{AppConstants::signInPageURL(), AppConstants::privacyPageURL()}));
    EXPECT_TRUE(AppConstants::signInPageURL().toString().endsWith(QStringLiteral("/redirect/")));
    EXPECT_FALSE(m_service->popover().isShown());
}

// MARK: - Sign-in callback

TEST_F(LaunchServiceTest, ACallbackSignsInOnlyAfterASignInWasStartedHere)
{
    tests::OpenedPages pages;
    const auto notifications = std::make_shared<testing::RecordingNotifications>();
    ServiceContainer::shared().registerInstance<UserNotificationsService>(QStringLiteral("userNotificationsService"),
                                                                          notifications);
    // Counts the messages of this one kind, so others shown on the way do not disturb the numbers.
    const auto toldNotStarted = [&] {
        return std::count_if(notifications->shown.cbegin(), notifications->shown.cend(), [](const auto& shown) {
            return shown.first.kind() == NotificationType::Kind::signInNotStarted;
        });
    };
    AppDelegate delegate;
    m_service->launch(true);
    const QUrl callback(QStringLiteral("orvel://setup?key=abc"));

    // Signed out with no sign-in started here, a link is refused, and the
    // user who followed it is told why nothing happened.
    delegate.handleURL(callback);
    EXPECT_FALSE(m_userStore->isLoggedIn());
    EXPECT_TRUE(m_log->contains(QStringLiteral("no sign-in was started")));
    EXPECT_EQ(toldNotStarted(), 1);
    delegate.handleURL(QUrl(QStringLiteral("orvel://setup?key=")));
    // A link without a key gets the same answer as one with a key: what counts first is that no
    // sign-in was started.
    EXPECT_EQ(toldNotStarted(), 2);

    // From here on a sign-in is pending, and a callback that fails is reported as an error and no
    // longer as one that nobody started.
    m_service->openLoginPage();
    EXPECT_TRUE(m_alerts->errors.isEmpty());
    // A key that cannot be sent: the user, waiting on the sign-in, hears
    // that it failed, and the key shows nowhere.
    NotificationCenter::defaultCenter().post(NotificationNames::oAuthDidReceiveToken, QString());
    // %0D%0A decodes to a line break, which the value of an HTTP header cannot hold. With the
    // empty key before it this makes two errors.
    delegate.handleURL(QUrl(QStringLiteral("orvel://setup?key=a%0D%0AX-Evil:%201")));
    EXPECT_FALSE(m_userStore->isLoggedIn());
    EXPECT_EQ(m_alerts->errors, QStringList(2, QStringLiteral("The sign-in could not be completed. Please sign in again.")));
    EXPECT_TRUE(m_log->contains(QStringLiteral("The sign-in could not be completed")));
    EXPECT_FALSE(m_log->contains(QStringLiteral("X-Evil")));

    const int profileRequests = m_profileUpdates->requests;
    // Accepted without another openLoginPage(): the two failures above left the sign-in pending,
    // so the user can simply try again in the browser.
    delegate.handleURL(callback);
    EXPECT_EQ(m_userStore->key(), QStringLiteral("abc"));
    EXPECT_GT(m_profileUpdates->requests, profileRequests);
    EXPECT_NE(qobject_cast<MenuBarViewController*>(m_service->popover().content()), nullptr);
    EXPECT_TRUE(m_service->popover().isShown());
    EXPECT_FALSE(m_log->contains(QStringLiteral("abc"))) << "the key is never logged";

    // The sign-in is complete: a repeated callback finds nothing pending.
    m_userStore->logout();
    // The same link that signed in before is refused now, which brings the messages from 2 to 3.
    delegate.handleURL(callback);
    EXPECT_FALSE(m_userStore->isLoggedIn());
    // Only the links that came with nothing started were told of.
    EXPECT_EQ(toldNotStarted(), 3);
}

// Without a browser the sign-in shows its address in a window of its own,
// which goes once the sign-in it was shown for is complete.
TEST_F(LaunchServiceTest, ThePageAddressWindowClosesWhenTheSignInCompletes)
{
    // An xdg-open that finds no browser.
    QTemporaryDir bin;
    testing::writeFile(bin.filePath(QStringLiteral("xdg-open")), "#!/bin/sh\nexit 3\n");
    // The script has to be executable to be taken from PATH.
    QFile::setPermissions(bin.filePath(QStringLiteral("xdg-open")), QFile::ReadOwner | QFile::ExeOwner);
    // PATH holds this folder and nothing else, so no real xdg-open or browser can be found. The
    // old value comes back at the end of the test.
    const testing::ScopedEnvironmentVariable path{"PATH", bin.path().toUtf8()};
    AppDelegate delegate;
    m_service->launch(true);
    // Looks for a visible window of that type among all top-level windows. The cast at the end
    // gives both returns the same type, which the lambda needs.
    const auto addressWindow = [] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* shown = qobject_cast<PageAddressWindow*>(window); shown && shown->isVisible())
                return shown;
        }
        return static_cast<PageAddressWindow*>(nullptr);
    };

    m_service->openLoginPage();
    // The window can come only after xdg-open has ended without success, so it is waited for.
    ASSERT_TRUE(processEventsUntil([&] { return addressWindow() != nullptr; }));
    delegate.handleURL(QUrl(QStringLiteral("orvel://setup?key=abc")));

    EXPECT_EQ(m_userStore->key(), QStringLiteral("abc"));
    EXPECT_TRUE(processEventsUntil([&] { return addressWindow() == nullptr; }));
}

// The name of the window that has the focus on the test's X server.
QString focusedWindowName()
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus"), QStringLiteral("getwindowname")});
    xdotool.waitForFinished();
    return QString::fromUtf8(xdotool.readAllStandardOutput()).trimmed();
}

// Inside a desktop with a window manager (see below): the browser that
// signed in has the focus when its callback arrives.
TEST_F(LaunchServiceTest, DISABLED_AfterASignInInTheBrowserThePopoverShowsTheList)
{
    tests::OpenedPages pages;
    m_service->launch(true);
    m_service->showPopover();
    auto* login = qobject_cast<LoginViewController*>(m_service->popover().content());
    ASSERT_NE(login, nullptr);
    // The popover has the focus before the sign-in starts, so that the focus really moves away
    // from it when the browser's window comes.
    ASSERT_TRUE(processEventsUntil([&] { return m_service->popover().isActiveWindow(); }));
    login->signInButton()->click();

    // A plain message window takes the browser's part: it is another program's window and takes
    // the focus.
    QProcess browser;
    browser.start(QStringLiteral("xmessage"), {QStringLiteral("-name"), QStringLiteral("browser"),
                                               QStringLiteral("-title"), QStringLiteral("Sign-in page"),
                                               QStringLiteral("-geometry"), QStringLiteral("800x600+100+100"),
                                               QStringLiteral("Signed in")});
    ASSERT_TRUE(processEventsUntil([] { return focusedWindowName() == QStringLiteral("Sign-in page"); }));
    // Posted directly, in place of a link handed to the program, with the focus still at the other
    // window.
    NotificationCenter::defaultCenter().post(NotificationNames::oAuthDidReceiveToken, QStringLiteral("abc"));

    // What the window manager does with the focus settles within a moment.
    testing::processEventsFor(std::chrono::seconds(2));
    PopoverWindow& popover = m_service->popover();
    EXPECT_TRUE(m_userStore->isLoggedIn());
    EXPECT_TRUE(popover.isShown());
    EXPECT_NE(qobject_cast<MenuBarViewController*>(popover.content()), nullptr);
    browser.kill();
    browser.waitForFinished();
}

TEST(SignInUnderAWindowManager, ThePopoverShowsTheListAfterTheBrowsersCallback)
{
    // Runs the disabled test above in a child process on a desktop with a window manager, as the
    // outcome depends on what that does with the focus.
    testing::expectChildTestPassesOnAPrivateDesktop(
        QStringLiteral("LaunchServiceTest.DISABLED_AfterASignInInTheBrowserThePopoverShowsTheList"));
}

TEST_F(LaunchServiceTest, ACallbackForAnotherAccountAsksFirst)
{
    tests::OpenedPages pages;
    m_service->launch(true);
    signIn();
    const auto post = [](const QString& key) {
        NotificationCenter::defaultCenter().post(NotificationNames::oAuthDidReceiveToken, key);
    };

    m_service->openLoginPage();
    post(QStringLiteral("other-key"));
    // The answer set by default is not the first button, so the question is asked and the current
    // key stays.
    EXPECT_EQ(m_alerts->questions.size(), 1);
    EXPECT_EQ(m_userStore->key(), QStringLiteral("current-key"));

    m_alerts->answer = AlertResponse::firstButton;
    // No new openLoginPage() comes before this: turning the question down left the sign-in
    // pending, and the next callback asks again.
    post(QStringLiteral("other-key"));
    EXPECT_EQ(m_alerts->questions.size(), 2);
    EXPECT_EQ(m_userStore->key(), QStringLiteral("other-key"));
}

// MARK: - Onboarding

TEST_F(LaunchServiceTest, BothCaptureRoadsBringTheFirstCardBesideTheAreaOnlyInARecordingModeBeforeTheTutorialEnds)
{
    signIn();
    launchToTheEnd(false);
    // Counts only cards that are visible, since a closed one may remain among the top-level
    // widgets for a while.
    const auto cards = [] {
        QList<CardWindow*> shown;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* card = qobject_cast<CardWindow*>(window); card && card->isVisible())
                shown.append(card);
        return shown;
    };
    // Its right edge lies at 300 + 400 = 700 and its top at 200, which is where the card's corner
    // is expected below.
    const QRectF area(300, 200, 400, 150);
    const std::function<void()> toolCapture = [&] {
        m_service->selectScreenArea(std::nullopt);
        tool().finishScreenshot(
            Result<Screenshots::Screenshot, ScreenshotError>::success({temporaryScreenshot(), area}));
        ASSERT_TRUE(processEventsUntil([&] { return !scene().screenshots.empty(); }));
        // Emptied for the next row of this road, whose wait would otherwise end at once with the
        // old picture.
        scene().screenshots.clear();
    };
    // The scene's own selection announces a capture by this notification. It has no file, so the
    // URL is empty and the area alone decides where the card goes.
    const std::function<void()> ownSelection = [&] {
        NotificationCenter::defaultCenter().post(NotificationNames::didCaptureScreenshot,
                                                 QVariant::fromValue(Screenshots::Screenshot{QUrl(), area}));
    };
    struct Row {
        const char* road;
        std::function<void()> capture;
        CaptureModeType mode;
        bool finished;
        bool showsCard;
    };
    // The two roads are tried in a recording mode and in the screenshot mode, and one row has the
    // tutorial finished. A card needs both a recording mode and an unfinished tutorial.
    const std::vector<Row> rows = {
        {"tool, GIF", toolCapture, CaptureModeType::gif, false, true},
        {"own selection, GIF", ownSelection, CaptureModeType::gif, false, true},
        {"own selection, video", ownSelection, CaptureModeType::screencast, false, true},
        {"tool, screenshot", toolCapture, CaptureModeType::screenshot, false, false},
        {"own selection, screenshot", ownSelection, CaptureModeType::screenshot, false, false},
        {"own selection, GIF, tutorial finished", ownSelection, CaptureModeType::gif, true, false},
    };
    const auto inputSettings = ServiceContainer::shared().resolve<InputSettingsService>(QStringLiteral("inputSettingsService"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.road);
        inputSettings->setCaptureMode(row.mode);
        m_userStore->tutorialFinished = row.finished;
        row.capture();
        QCoreApplication::processEvents();
        ASSERT_EQ(cards().size(), row.showsCard ? 1 : 0);
        if (row.showsCard) {
            EXPECT_EQ(cards().front()->geometry(), QRect(QPoint(700, 200), CardWindow::size));
            // Closed so that the next row counts from none.
            cards().front()->close();
        }
    }
}

} // namespace
} // namespace orvel
