#pragma once

#include "app/core/AnalyticsService.h"
#include "app/sharing/PasteboardHelperService.h"

#include "Platform/container/ServiceContainer.h"

namespace orvel {

// Copies images to the clipboard and reports each copy to the analytics.
class PasteboardHelper final : public PasteboardHelperService {
public:
    void copy(const QImage& image) override;

private:
    LazyInjected<AnalyticsService> m_analytics{QStringLiteral("analyticsService")};
};

} // namespace orvel
