#pragma once

#include "app/shell/AppDelegateService.h"
#include "app/core/system/DockService.h"
#include "app/shell/LaunchArguments.h"

#include "app/core/system/AutoLoginService.h"
#include "app/core/system/UserNotificationsService.h"
#include "app/library/SharedFilesHandler.h"

#include "OrvelShared/foundation/logging/LogService.h"
#include "Platform/container/ServiceContainer.h"

#include <QObject>

#include <chrono>
#include <memory>
#include <optional>

namespace orvel {

// Receives the application's start, its end, and the later starts of the
// program that hand their arguments over (a sign-in callback URL, files to
// share, or a plain start that asks for the popover). Main thread.
class AppDelegate : public QObject {
    Q_OBJECT

public:
    AppDelegate();
    ~AppDelegate() override;

    // Replaces the framework's four placeholder registrations; before
    // anything resolves them.
    static void replaceFrameworkServices();

    // Shows the icon at once; the rest of the start and the arguments'
    // requests follow on later turns of the event loop.
    void applicationDidFinishLaunching(const LaunchArguments& arguments);
    void applicationWillTerminate();
    // The arguments of this start, or of a later one.
    void handleArguments(const LaunchArguments& arguments);
    // "orvel://setup?key=…" posts "OAuthDidReceiveToken" with the key.
    void handleURL(const QUrl& url);

    AppDelegateService& appDelegateService();

private:
    void finishLaunching(const LaunchArguments& arguments);
    void handleLauncherHelper();
    void shareFiles(const QStringList& files);
    SharedFilesHandler& sharedFilesHandler();

    LazyInjected<AutoLoginService> m_autoLoginService{QStringLiteral("autoLoginService")};
    LazyInjected<LogService> m_logService{QStringLiteral("logService")};
    LazyInjected<DockService> m_dockService{QStringLiteral("dockService")};
    LazyInjected<UserNotificationsService> m_userNotifications{QStringLiteral("userNotificationsService")};
    std::unique_ptr<SharedFilesHandler> m_sharedFilesHandler;
    std::unique_ptr<AppDelegateService> m_appDelegateService;
    // When the program was first asked to end; none before.
    std::optional<std::chrono::steady_clock::time_point> m_askedToEndAt;
};

} // namespace orvel
