#pragma once

#include "app/core/analytics/AnalyticsService.h"
#include "app/sharing/PasteboardHelperService.h"

#include "Platform/container/ServiceContainer.h"

namespace orvel {

// Copies images, files and links to the clipboard; each image the clipboard
// took is marked for the latency log and reported to the analytics. An image
// copied from another thread reaches the clipboard on the main thread.
class PasteboardHelper final : public PasteboardHelperService {
public:
    using PasteboardHelperService::copy;
    void copy(const QImage& image, std::function<void(bool copied)> completion) override;
    bool copy(const QList<QUrl>& urls) override;
    bool clearIfHolding(const QList<QUrl>& links) override;

private:
    LazyInjected<AnalyticsService> m_analytics{QStringLiteral("analyticsService")};
};

} // namespace orvel
