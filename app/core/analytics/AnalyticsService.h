#pragma once

#include "app/core/analytics/ActionProperty.h"
#include "app/core/analytics/ActionType.h"

namespace orvel {

// The product analytics of the application: events with their properties,
// and the super properties that travel with every later event.
class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;

    virtual void track(ActionType event, const AnalyticsProperties& properties) = 0;
    void trackEvent(ActionType event) { track(event, {}); }

    // Sends the current preferences along with every later event.
    virtual void registerSuperProperties() = 0;

    // Names the person behind the later events (and their profile).
    virtual void identify(const QString& distinctId) = 0;
};

} // namespace orvel
