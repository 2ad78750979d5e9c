#pragma once

#include <QString>
#include <QVariantMap>

namespace orvel {

// The product-analytics client: it names the person, keeps super properties
// that travel with every event, keeps profile properties and queues events,
// which it sends in batches. Any thread.
class AnalyticsClient {
public:
    virtual ~AnalyticsClient() = default;

    virtual void identify(const QString& distinctId) = 0;
    virtual void setProfileProperties(const QVariantMap& properties) = 0;
    virtual void registerSuperProperties(const QVariantMap& properties) = 0;
    virtual void track(const QString& event, const QVariantMap& properties) = 0;
    // Sends what is queued now.
    virtual void flush() = 0;
};

} // namespace orvel
