#pragma once

#include "app/core/system/AlertsPresenterService.h"
#include "app/library/ScreenCaptureStoreService.h"
#include "app/core/actions/ScreenCaptureActionsService.h"
#include "app/sharing/SharingServicePicker.h"

#include "Platform/container/ServiceContainer.h"
#include "Platform/reactive/Subject.h"

#include <QObject>

#include <functional>

namespace orvel {

// A share action the application carried out itself for a capture.
struct LocalServiceAction {
    LocalSharingService type;
    std::shared_ptr<ScreenCapture> screenCapture;
};

// Carries out what people pick in the share menu of the capture list, and
// reports each capture it handled, so that the popover can close.
class MenuBarSharingServiceManager : public QObject, public SharingServiceHandlerDelegate {
    Q_OBJECT

public:
    // Starts the e-mail program with the files attached; false when it can't.
    using MailStarter = std::function<bool(const QList<QUrl>& fileURLs)>;

    explicit MenuBarSharingServiceManager(MailStarter startMail = xdgEmail);

    const PassthroughSubject<LocalServiceAction>& localShareActionExecuted() const { return m_localShareActionExecuted; }

    void sharingServicePicker(LocalSharingService service, const QList<QUrl>& fileURLs) override;

    // "xdg-email --attach <file> …", the desktop's way to a new message.
    static bool xdgEmail(const QList<QUrl>& fileURLs);

private:
    bool perform(LocalSharingService service, const QList<std::shared_ptr<ScreenCapture>>& captures);

    LazyInjected<ScreenCaptureActionsService> m_screenCaptureActions{QStringLiteral("screenCaptureActionsService")};
    LazyInjected<ScreenCaptureStoreService> m_store{QStringLiteral("screenCaptureStoreService")};
    LazyInjected<AlertsPresenterService> m_alertsPresenter{QStringLiteral("alertsPresenterService")};
    MailStarter m_startMail;
    PassthroughSubject<LocalServiceAction> m_localShareActionExecuted;
};

} // namespace orvel
