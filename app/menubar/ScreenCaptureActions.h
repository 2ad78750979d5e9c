#pragma once

#include "app/core/actions/ScreenCaptureActionsService.h"
#include "app/core/settings/SettingsService.h"
#include "app/library/ScreenCaptureStoreService.h"
#include "app/sharing/PasteboardHelperService.h"

#include "OrvelShared/cloud/ShareURLHelperService.h"
#include "Platform/container/ServiceContainer.h"

#include <QDBusConnection>

namespace orvel {

// Opens capture files with their applications, reveals them in the file
// manager (org.freedesktop.FileManager1, or the folder itself where no file
// manager answers), copies the files or their share links, and deletes them
// through the library once the user confirms.
class ScreenCaptureActions final : public ScreenCaptureActionsService {
public:
    explicit ScreenCaptureActions(QDBusConnection bus = QDBusConnection::sessionBus());

    Result<void, ScreenCaptureActionError> perform(ScreenCaptureAction action,
                                                   const QList<std::shared_ptr<ScreenCapture>>& captures) override;

    // The captures' share links, in order; captures without one are skipped.
    QList<QUrl> shareURLs(const QList<std::shared_ptr<ScreenCapture>>& captures) const;
    // Replaces the clipboard's content with the capture files.
    void copyFiles(const QList<std::shared_ptr<ScreenCapture>>& captures);

private:
    Result<void, ScreenCaptureActionError> copyLinks(const QList<std::shared_ptr<ScreenCapture>>& captures);
    void askThenDelete(const QList<QUrl>& fileURLs);
    void handOver(ScreenCaptureAction action, const QList<std::shared_ptr<ScreenCapture>>& captures);

    LazyInjected<PasteboardHelperService> m_pasteBoardHelpers{QStringLiteral("pasteboardHelperService")};
    LazyInjected<ShareURLHelperService> m_shareURLHelperService{QStringLiteral("shareURLHelperService")};
    LazyInjected<ScreenCaptureStoreService> m_screenCaptureStoreService{QStringLiteral("screenCaptureStoreService")};
    LazyInjected<SettingsService> m_settingsService{QStringLiteral("settingsService")};
    QDBusConnection m_bus;
};

} // namespace orvel
