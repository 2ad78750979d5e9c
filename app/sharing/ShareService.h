#pragma once

#include "app/sharing/ShareStatesService.h"

#include "OrvelShared/foundation/captures/Screenshot.h"
#include "OrvelShared/foundation/logging/LogService.h"
#include "Platform/container/ServiceContainer.h"

#include <memory>

namespace orvel {

// Uploads captures to the cloud service and shares their links.
class ShareService {
public:
    virtual ~ShareService() = default;

    // Held weakly.
    virtual void setShareStatesService(std::weak_ptr<ShareStatesService> shareStates) = 0;
    // Queues an upload of the screenshot and returns at once.
    virtual void uploadScreenshot(const Screenshot& screenshot) = 0;
};

// Until uploads land, an upload request is only named in the log.
class ShareManager final : public ShareService {
public:
    void setShareStatesService(std::weak_ptr<ShareStatesService> shareStates) override
    {
        m_shareStates = std::move(shareStates);
    }
    void uploadScreenshot(const Screenshot& screenshot) override
    {
        m_logService->info(QStringLiteral("Uploads are not available yet: %1 stays local")
                               .arg(screenshot.fileURL().toLocalFile()),
                           true, {});
    }

private:
    Injected<LogService> m_logService{QStringLiteral("logService")};
    std::weak_ptr<ShareStatesService> m_shareStates;
};

} // namespace orvel
