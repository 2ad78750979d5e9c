/*
 * Collects analytics records in memory and hands them in batches to a serial queue, which appends
 * them to the file as JSON lines. Events and profile changes both end in enqueue, which stamps
 * them with time and identity; flush then takes the whole batch. One mutex guards the identity,
 * the super properties and the pending records, and it is not held while the file is written.
 */
#include "app/shell/analytics/LocalAnalyticsClient.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

namespace orvel {

LocalAnalyticsClient::LocalAnalyticsClient(QString filePath, std::chrono::milliseconds flushInterval, qint64 sizeLimit)
    : m_file(std::move(filePath), sizeLimit)
{
    m_flushTimer.setInterval(flushInterval);
    QObject::connect(&m_flushTimer, &QTimer::timeout, [this] { flush(); });
    m_flushTimer.start();
}

LocalAnalyticsClient::~LocalAnalyticsClient()
{
    m_flushTimer.stop();
    flush();
    // The writer's destructor runs the last flush before the client goes.
}

void LocalAnalyticsClient::identify(const QString& distinctId)
{
    std::lock_guard lock(m_mutex);
    m_distinctId = distinctId;
}

void LocalAnalyticsClient::setProfileProperties(const QVariantMap& properties)
{
    enqueue({{QStringLiteral("profile"), QJsonObject::fromVariantMap(properties)}});
}

void LocalAnalyticsClient::registerSuperProperties(const QVariantMap& properties)
{
    std::lock_guard lock(m_mutex);
    // Merges into what is there: a repeated key takes the new value, the other keys stay.
    m_superProperties.insert(properties);
}

void LocalAnalyticsClient::track(const QString& event, const QVariantMap& properties)
{
    QVariantMap merged;
    {
        std::lock_guard lock(m_mutex);
        merged = m_superProperties;
    }
    // The event's own values win over super properties of the same key. The lock has to be
    // released by now, as enqueue takes the same non-recursive mutex.
    merged.insert(properties);
    enqueue({{QStringLiteral("event"), event}, {QStringLiteral("properties"), QJsonObject::fromVariantMap(merged)}});
}

void LocalAnalyticsClient::enqueue(QJsonObject record)
{
    record.insert(QStringLiteral("time"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    std::lock_guard lock(m_mutex);
    // Records queued before the first identify carry no distinct_id, and it is not filled in
    // later.
    if (!m_distinctId.isEmpty())
        record.insert(QStringLiteral("distinct_id"), m_distinctId);
    m_pending.append(record);
}

void LocalAnalyticsClient::flush()
{
    QJsonArray records;
    {
        std::lock_guard lock(m_mutex);
        // The swap keeps the lock short and puts each record into exactly one batch, even when two
        // flushes overlap.
        records.swap(m_pending);
    }
    if (records.isEmpty())
        return;
    m_writer.async([this, records] { append(records); });
}

void LocalAnalyticsClient::waitForWrites()
{
    // An empty job on the serial queue returns once the batches ahead of it are done. Records
    // still pending are not flushed by this.
    m_writer.sync([] {});
}

void LocalAnalyticsClient::append(const QJsonArray& records)
{
    QByteArray lines;
    for (const QJsonValue& record : records)
        lines += QJsonDocument(record.toObject()).toJson(QJsonDocument::Compact) + '\n';
    if (!m_file.append(lines))
        qWarning("Analytics: cannot write %s", qPrintable(m_file.path()));
}

} // namespace orvel
