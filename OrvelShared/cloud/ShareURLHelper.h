#pragma once

#include "OrvelShared/cloud/APISettingsService.h"
#include "OrvelShared/cloud/ShareURLHelperService.h"

#include "Platform/container/ServiceContainer.h"

namespace orvel {

// Reads the file of the capture for its MD5 at every call; nothing is cached.
// getShareURL() holds the helper weakly, so it answers only for a helper
// owned by a shared pointer (as the container's is).
class ShareURLHelper : public ShareURLHelperService, public std::enable_shared_from_this<ShareURLHelper> {
public:
    std::optional<QUrl> generateShareURL(const ScreenCapture& capture) const override;
    std::optional<QUrl> generateThumbnailShareURL(const ScreenCapture& capture) const override;
    std::optional<QUrl> generateHTMLShareURL(const ScreenCapture& capture) const override;
    void getShareURL(std::shared_ptr<const ScreenCapture> capture, QThreadPool& queue,
                     std::function<void(std::optional<QUrl>)> completion) const override;

private:
    std::optional<QUrl> shareHostURL(const ScreenCapture& capture, const QString& namePrefix) const;

    LazyInjected<APISettingsService> m_apiSettingsService{QStringLiteral("apiSettingsService")};
};

} // namespace orvel
