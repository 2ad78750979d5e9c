#pragma once

#include "app/core/system/NotificationType.h"
#include "app/sharing/ShareStatesService.h"

#include "OrvelShared/foundation/captures/GIF.h"
#include "OrvelShared/foundation/captures/Screencast.h"
#include "OrvelShared/foundation/captures/Screenshot.h"
#include "OrvelShared/foundation/logging/LogService.h"
#include "Platform/container/ServiceContainer.h"

#include <memory>
#include <optional>

namespace orvel {

// Uploads captures to the cloud service and shares their links.
class ShareService {
public:
    virtual ~ShareService() = default;

    // Held weakly.
    virtual void setShareStatesService(std::weak_ptr<ShareStatesService> shareStates) = 0;
    // Queues an upload of the screenshot and returns at once. The upload may
    // carry another file name than the file's; the notification, when given,
    // tells the user that the upload started.
    virtual void uploadScreenshot(const Screenshot& screenshot, const std::optional<QString>& fileName,
                                  const std::optional<NotificationType>& notification) = 0;
    // An upload under the file's own name, without a notification.
    void uploadScreenshot(const Screenshot& screenshot) { uploadScreenshot(screenshot, std::nullopt, std::nullopt); }
    // Queues an upload of the capture by its kind and returns at once.
    virtual void share(const std::shared_ptr<ScreenCapture>& screenCapture) = 0;
    // Queues an upload of a converted GIF, announced as a GIF upload.
    void uploadGIF(const GIF& gif) { share(std::make_shared<GIF>(gif)); }
    // Queues an upload of the recording with its preview picture and web page.
    virtual void uploadScreencast(const Screencast& screencast) = 0;
    // Queues the deletion of the capture's uploaded copy.
    virtual void deleteCapture(const std::shared_ptr<ScreenCapture>& screenCapture) = 0;
    // Cancels the running upload of the file. A service that runs no uploads
    // has none to cancel.
    virtual void cancelUpload(const QUrl& fileURL) { Q_UNUSED(fileURL) }
    // Asks the server whether the capture is uploaded and records the state
    // it finds: uploaded, or notUploaded when the server refuses (403). A
    // service without a server finds nothing.
    virtual void checkRemoteItem(const std::shared_ptr<ScreenCapture>& screenCapture) { Q_UNUSED(screenCapture) }
};

// Until uploads land, a request is only named in the log, and the capture's
// upload ends failed at once: a state left preparing would spin in the list
// for ever.
class ShareManager final : public ShareService {
public:
    void setShareStatesService(std::weak_ptr<ShareStatesService> shareStates) override
    {
        m_shareStates = std::move(shareStates);
    }
    // Names the notification an upload would show, so that the hand-over can be followed in the log.
    void uploadScreenshot(const Screenshot& screenshot, const std::optional<QString>&,
                          const std::optional<NotificationType>& notification) override
    {
        if (!notification)
            return stayLocal(std::make_shared<Screenshot>(screenshot));
        m_logService->info(QStringLiteral("Uploads are not available yet: %1 stays local, no %2 notification")
                               .arg(screenshot.fileURL().toLocalFile(), notification->subtitleKey().value_or(notification->titleKey())),
                           true, {});
        fail(std::make_shared<Screenshot>(screenshot));
    }
    void share(const std::shared_ptr<ScreenCapture>& screenCapture) override { stayLocal(screenCapture); }
    void uploadScreencast(const Screencast& screencast) override { stayLocal(std::make_shared<Screencast>(screencast)); }
    void deleteCapture(const std::shared_ptr<ScreenCapture>& screenCapture) override
    {
        m_logService->info(QStringLiteral("Uploads are not available yet: no uploaded copy of %1 to delete")
                               .arg(screenCapture->fileURL().toLocalFile()),
                           true, {});
    }
    void cancelUpload(const QUrl& fileURL) override
    {
        m_logService->info(QStringLiteral("No upload of %1 to cancel").arg(fileURL.toLocalFile()), true, {});
    }

private:
    void stayLocal(const std::shared_ptr<ScreenCapture>& screenCapture)
    {
        m_logService->info(QStringLiteral("Uploads are not available yet: %1 stays local")
                               .arg(screenCapture->fileURL().toLocalFile()),
                           true, {});
        fail(screenCapture);
    }
    void fail(const std::shared_ptr<ScreenCapture>& screenCapture) const
    {
        if (const std::shared_ptr<ShareStatesService> shareStates = m_shareStates.lock())
            shareStates->setState(ShareState::error, screenCapture);
    }

    Injected<LogService> m_logService{QStringLiteral("logService")};
    std::weak_ptr<ShareStatesService> m_shareStates;
};

} // namespace orvel
