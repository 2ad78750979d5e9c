/*
 * Tracked events are kept in a vector in call order, and the queries search it afresh each time.
 * plainProperties turns a property map into a QVariantMap keyed by the raw names. Nothing here
 * locks, so tracking and reading must not overlap between threads.
 */
#include "app/testing/RecordingAnalytics.h"

#include <algorithm>

namespace orvel::testing {

QVariantMap plainProperties(const AnalyticsProperties& properties)
{
    QVariantMap values;
    for (const auto& [key, value] : properties) {
        // The return type is spelled out because std::visit needs the same type from each
        // alternative, and the error branch would otherwise yield a QString.
        values.insert(rawValue(key), std::visit(
                                         [](const auto& alternative) -> QVariant {
                                             if constexpr (std::is_same_v<std::decay_t<decltype(alternative)>, ErrorValue>)
                                                 return alternative.description;
                                             else
                                                 return QVariant::fromValue(alternative);
                                         },
                                         value));
    }
    return values;
}

QString TrackedEvent::text(ActionProperty property) const
{
    const auto found = properties.find(property);
    // std::get throws std::bad_variant_access when the property is there but holds something other
    // than text.
    return found == properties.end() ? QString() : std::get<QString>(found->second);
}

void RecordingAnalytics::track(ActionType event, const AnalyticsProperties& properties)
{
    events.push_back({event, properties});
}

void RecordingAnalytics::registerSuperProperties()
{
    ++superPropertyRegistrations;
}

void RecordingAnalytics::identify(const QString& distinctId)
{
    identities.append(distinctId);
}

int RecordingAnalytics::count(ActionType event) const
{
    return int(std::count_if(events.begin(), events.end(), [&](const TrackedEvent& tracked) { return tracked.event == event; }));
}

std::optional<QString> RecordingAnalytics::trigger(ActionType event) const
{
    // Goes from the newest event back. One without a trigger is passed over: after trackings with
    // "menu" and then with none, the result is "menu".
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
        if (it->event != event)
            continue;
        const auto found = it->properties.find(ActionProperty::actionTrigger);
        if (found != it->properties.end())
            return std::get<QString>(found->second);
    }
    return std::nullopt;
}

} // namespace orvel::testing
