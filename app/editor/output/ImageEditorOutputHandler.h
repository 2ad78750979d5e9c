#pragma once

#include "app/editor/ImageEditorService.h"
#include "app/editor/output/ImageEditorOutput.h"

#include "Platform/container/ServiceContainer.h"

namespace orvel {

class AlertsPresenterService;
class AnalyticsService;
class AppScreenCaptureHelperService;
class DirectoriesService;
class LogService;
class PasteboardHelperService;
class ScreenCaptureStoreService;
class Screenshot;
class ShareService;
class UserAccountStoreService;
class UserNotificationsService;

// What the editor service does with an editor's output once the editor has
// closed: brings the file into the library as a new screenshot, replaces the
// library image that was edited, and uploads the screenshot (signed in) or
// copies it to the clipboard (signed out). An output the library refuses is
// kept among the unsaved captures and put on the clipboard, and the person is
// told why and where it is. Main thread.
class ImageEditorOutputHandler {
public:
    // `input` is what the editor opened.
    void handle(const ImageEditorOutput& output, const ImageEditorInputImageSource& input);

private:
    void keepRefused(const QUrl& imageURL, const QString& reason);
    // The edited library file gives its place, and its uploaded copy, to the new one.
    void replaceInput(const QUrl& inputURL);
    void upload(const Screenshot& screenshot, const AnalyticsProperties& properties);
    void copyToClipboard(const std::shared_ptr<Screenshot>& screenshot, AnalyticsProperties properties);

    LazyInjected<ScreenCaptureStoreService> m_store{QStringLiteral("screenCaptureStoreService")};
    LazyInjected<ShareService> m_shareService{QStringLiteral("shareService")};
    LazyInjected<UserAccountStoreService> m_userStore{QStringLiteral("userAccountStoreService")};
    LazyInjected<PasteboardHelperService> m_pasteboard{QStringLiteral("pasteboardHelperService")};
    LazyInjected<UserNotificationsService> m_notifications{QStringLiteral("userNotificationsService")};
    LazyInjected<AnalyticsService> m_analytics{QStringLiteral("analyticsService")};
    LazyInjected<AlertsPresenterService> m_alerts{QStringLiteral("alertsPresenterService")};
    LazyInjected<DirectoriesService> m_directories{QStringLiteral("directoriesService")};
    LazyInjected<AppScreenCaptureHelperService> m_captureHelper{QStringLiteral("screenCaptureHelperService")};
    LazyInjected<LogService> m_log{QStringLiteral("logService")};
};

} // namespace orvel
