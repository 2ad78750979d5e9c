#pragma once

#include "OrvelShared/cloud/APISettingsService.h"
#include "OrvelShared/cloud/ShareURLHelperService.h"

#include "Platform/container/ServiceContainer.h"

namespace orvel {

// Reads the file of the capture for its MD5 at every call; nothing is cached.
class ShareURLHelper : public ShareURLHelperService {
public:
    std::optional<QUrl> generateShareURL(const ScreenCapture& capture) const override;
    std::optional<QUrl> generateThumbnailShareURL(const ScreenCapture& capture) const override;
    std::optional<QUrl> generateHTMLShareURL(const ScreenCapture& capture) const override;

private:
    std::optional<QUrl> shareHostURL(const ScreenCapture& capture, const QString& namePrefix) const;

    LazyInjected<APISettingsService> m_apiSettingsService{QStringLiteral("apiSettingsService")};
};

} // namespace orvel
