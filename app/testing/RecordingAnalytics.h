#pragma once

#include "app/core/analytics/AnalyticsService.h"

#include <QStringList>
#include <QVariantMap>

#include <optional>
#include <vector>

namespace orvel::testing {

// The properties as plain values, errors as their descriptions, so that whole
// sets of properties compare at once.
QVariantMap plainProperties(const AnalyticsProperties& properties);

struct TrackedEvent {
    ActionType event;
    AnalyticsProperties properties;

    // The property's text, or an empty text when the event has no such property.
    QString text(ActionProperty property) const;
};

// Keeps the events tracked, the identities given and how often the super
// properties were registered, instead of sending anything.
class RecordingAnalytics final : public AnalyticsService {
public:
    void track(ActionType event, const AnalyticsProperties& properties) override;
    void registerSuperProperties() override;
    void identify(const QString& distinctId) override;

    // How many times the event was tracked.
    int count(ActionType event) const;
    // The trigger of the event's last tracking that had one.
    std::optional<QString> trigger(ActionType event) const;

    std::vector<TrackedEvent> events;
    int superPropertyRegistrations = 0;
    QStringList identities;
};

} // namespace orvel::testing
