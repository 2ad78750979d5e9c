#pragma once

#include "app/core/analytics/AnalyticsService.h"
#include "app/sharing/PasteboardHelperService.h"

#include "Platform/container/ServiceContainer.h"

namespace orvel {

// Copies images and files to the clipboard; each image copy is reported to
// the analytics. An image copied from another thread reaches the clipboard
// on the main thread.
class PasteboardHelper final : public PasteboardHelperService {
public:
    void copy(const QImage& image) override;
    bool copy(const QList<QUrl>& fileURLs) override;
    bool copyLinks(const QList<QUrl>& links) override;

private:
    LazyInjected<AnalyticsService> m_analytics{QStringLiteral("analyticsService")};
};

} // namespace orvel
