#include "app/shell/AppDelegate.h"
#include "app/shell/EndDeadline.h"
#include "app/shell/FirstQuitRequest.h"
#include "app/shell/RecordingBeforeQuit.h"
#include "app/shell/SettingsNotSaved.h"
#include "app/shell/SharesNotTakenIn.h"

#include "app/core/system/AutoLogin.h"
#include "app/core/NotificationNames.h"
#include "app/shell/SignInCallback.h"

#include "app/core/CoreServices.h"
#include "app/core/utilities/LatencyMarks.h"

#include "OrvelShared/foundation/share/ShareIntake.h"
#include "Platform/defaults/UserDefaults.h"
#include "Platform/dispatch/MainQueue.h"
#include "Platform/memory/IdleCode.h"
#include "Platform/notifications/NotificationCenter.h"

#include <QGuiApplication>
#include <QPointer>

namespace orvel {

AppDelegate::AppDelegate()
{
    // Closing the last ordinary window leaves only the tray icon.
    connect(qGuiApp, &QGuiApplication::lastWindowClosed, this, [this] { m_dockService->hideFromDock(); });
    new RecordingBeforeQuit(
        [this] { return m_appDelegateService ? m_appDelegateService->screenshotControllerIfMade() : nullptr; },
        RecordingBeforeQuit::kFinishBound, this);
    // After the recording's watch, so that the request is seen as it comes,
    // before that watch holds it back.
    new FirstQuitRequest(
        [this] { m_askedToEndAt = EndDeadline::requestedAt().value_or(std::chrono::steady_clock::now()); }, this);
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::replaceFrameworkServices()
{
    replaceSharedServices();
}

void AppDelegate::applicationDidFinishLaunching(const LaunchArguments& arguments)
{
    replaceFrameworkServices();
    // Before the launch's first writes of the settings.
    tellWhenSettingsAreNotSaved(UserDefaults::standard(), *this,
                                [this]() -> UserNotificationsService& { return *m_userNotifications; });
    appDelegateService().launch(arguments.startedAtLogin());
    // After the launch's own later turn, which wires the library and the
    // sharing services these steps hand their work to.
    const QPointer<AppDelegate> weakSelf(this);
    MainQueue::async([weakSelf, arguments] {
        if (weakSelf)
            weakSelf->finishLaunching(arguments);
    });
}

void AppDelegate::finishLaunching(const LaunchArguments& arguments)
{
    handleLauncherHelper();
    // What an earlier run staged goes on to the exchange folder that the
    // library's intake watches from now on.
    const QPointer<AppDelegate> weakSelf(this);
    ShareIntake::takeInLeftovers([weakSelf](const ShareLeftovers::Report& report) {
        if (!weakSelf)
            return;
        tellOfSharesNotTakenIn(report.notTakenIn, *weakSelf->m_logService, *weakSelf->m_userNotifications);
        tellOfShareItemsLeftAlone(report.leftAlone, UserDefaults::standard(), *weakSelf->m_userNotifications);
    });
    sharedFilesHandler().startWatching();
    if (arguments.url())
        handleURL(*arguments.url());
    if (!arguments.sharedFiles().isEmpty())
        shareFiles(arguments.sharedFiles());
    LatencyMarks::mark(LatencyMarks::launchFinished);
    // Once the launch's later work (the library's first reading, the
    // keyring) has run, what stays resident is the idle program's code.
    MainQueue::asyncAfter(std::chrono::seconds(2), [] { IdleCode::noteIdle(); });
}

void AppDelegate::handleLauncherHelper()
{
    // No login helper exists here: the autostart entry starts the program.
    if (!UserDefaults::standard().contains(QString::fromLatin1(AutoLogin::autoLoginKey)))
        m_autoLoginService->setEnabled(true);
}

void AppDelegate::applicationWillTerminate()
{
    appDelegateService().applicationWillTerminate();
    // The files handed over for sharing reach the inbox before Qt goes (up to
    // a bound from the request to end, past which those left out are named
    // in the log), from where the next start takes in what this one no
    // longer does.
    ShareIntake::finishBeforeQuit(m_askedToEndAt.value_or(std::chrono::steady_clock::now()) + ShareIntake::quitBound);
}

void AppDelegate::handleArguments(const LaunchArguments& arguments)
{
    if (arguments.url())
        handleURL(*arguments.url());
    if (!arguments.sharedFiles().isEmpty())
        shareFiles(arguments.sharedFiles());
    // A plain start of the program while it runs asks for its popover.
    if (!arguments.url() && arguments.sharedFiles().isEmpty() && !arguments.startedAtLogin())
        appDelegateService().showPopover();
}

void AppDelegate::handleURL(const QUrl& url)
{
    if (!url.isValid()) {
        m_logService->debug(QStringLiteral("No valid URL to handle"));
        return;
    }
    if (const std::optional<QString> key = SignInCallback::accountKey(url))
        NotificationCenter::defaultCenter().post(NotificationNames::oAuthDidReceiveToken, *key);
}

void AppDelegate::shareFiles(const QStringList& files)
{
    const QPointer<AppDelegate> weakSelf(this);
    ShareIntake::share(files, [weakSelf](const ShareRequest::Outcome& outcome) {
        if (weakSelf)
            tellOfShareOutcome(outcome, *weakSelf->m_logService, *weakSelf->m_userNotifications);
    });
}

SharedFilesHandler& AppDelegate::sharedFilesHandler()
{
    if (!m_sharedFilesHandler)
        m_sharedFilesHandler = std::make_unique<SharedFilesHandler>();
    return *m_sharedFilesHandler;
}

AppDelegateService& AppDelegate::appDelegateService()
{
    if (!m_appDelegateService)
        m_appDelegateService = std::make_unique<AppDelegateService>();
    return *m_appDelegateService;
}

} // namespace orvel
