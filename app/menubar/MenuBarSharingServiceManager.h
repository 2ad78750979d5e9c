#pragma once

#include "app/core/actions/ScreenCaptureActionsService.h"
#include "app/core/system/AlertsPresenterService.h"
#include "app/core/system/DesktopFiles.h"
#include "app/core/system/UserNotificationsService.h"
#include "app/core/AppScreenCaptureHelperService.h"
#include "app/library/ScreenCaptureStoreService.h"
#include "app/library/ocr/TextRecognitionFlowManager.h"
#include "app/sharing/LocalSharingServicesFactory.h"
#include "app/sharing/ShareService.h"
#include "app/sharing/ShareStatesService.h"
#include "app/sharing/SharingServicePicker.h"

#include "OrvelShared/foundation/account/UserAccountStoreService.h"
#include "Platform/container/ServiceContainer.h"
#include "Platform/reactive/Subject.h"

#include <QObject>

#include <functional>
#include <variant>

namespace orvel {

// A share action the application carried out for a capture: one of its own
// entries, or a desktop service it handed the capture to.
struct LocalServiceAction {
    std::variant<OrvelSharingServiceType, DesktopSharingService> type;
    std::shared_ptr<ScreenCapture> screenCapture;
};

// The share menu of the capture list: copy link (signed in: the links go to
// the clipboard in the order given, and every capture not uploaded or on its
// way is uploaded, unless the service turns out to hold it),
// "Copy to Clipboard (C)" (the files), copy text (one screenshot, with a
// recogniser of its own), then the desktop's services. Reports each capture
// it handled, so that the popover can close.
class MenuBarSharingServiceManager : public QObject, public SharingServiceHandlerDelegate {
    Q_OBJECT

public:
    // Starts the e-mail program with the files attached; false when it can't.
    using MailStarter = std::function<void(const QList<QUrl>& fileURLs, std::function<void(const QString& told)> failed)>;

    explicit MenuBarSharingServiceManager(MailStarter startMail = DesktopFiles::startMail);

    const PassthroughSubject<LocalServiceAction>& localShareActionExecuted() const { return m_localShareActionExecuted; }

    QList<OrvelSharingService*> sharingServices(const QList<QUrl>& fileURLs) override;
    void didChoosePlatformService(DesktopSharingService service, const QList<QUrl>& fileURLs) override;

private:
    QList<std::shared_ptr<ScreenCapture>> captures(const QList<QUrl>& fileURLs) const;
    void copyLink(const QList<std::shared_ptr<ScreenCapture>>& captures);
    void copyToClipboard(const QList<std::shared_ptr<ScreenCapture>>& captures);
    void copyText(const std::shared_ptr<ScreenCapture>& screenshot);
    bool perform(DesktopSharingService service, const QList<std::shared_ptr<ScreenCapture>>& captures);
    // Runs the action unless the manager is gone by then.
    std::function<void()> weakly(std::function<void(MenuBarSharingServiceManager&)> action);

    LazyInjected<ScreenCaptureActionsService> m_screenCaptureActions{QStringLiteral("screenCaptureActionsService")};
    LazyInjected<ScreenCaptureStoreService> m_store{QStringLiteral("screenCaptureStoreService")};
    LazyInjected<AlertsPresenterService> m_alertsPresenter{QStringLiteral("alertsPresenterService")};
    LazyInjected<UserAccountStoreService> m_userAccount{QStringLiteral("userAccountStoreService")};
    LazyInjected<UserNotificationsService> m_userNotifications{QStringLiteral("userNotificationsService")};
    LazyInjected<ShareStatesService> m_shareStates{QStringLiteral("shareStatesService")};
    LazyInjected<ShareService> m_shareService{QStringLiteral("shareService")};
    LazyInjected<AppScreenCaptureHelperService> m_screenCaptureHelper{QStringLiteral("screenCaptureHelperService")};
    TextRecognitionFlowManager m_textRecognitionFlowManager;
    MailStarter m_startMail;
    PassthroughSubject<LocalServiceAction> m_localShareActionExecuted;
};

} // namespace orvel
