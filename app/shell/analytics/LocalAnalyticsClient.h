#pragma once

#include "app/shell/analytics/AnalyticsClient.h"

#include "OrvelShared/foundation/files/RotatingFile.h"

#include "Platform/dispatch/SerialQueue.h"

#include <QJsonArray>
#include <QTimer>

#include <chrono>
#include <mutex>

namespace orvel {

// An analytics client that keeps everything on this machine: events and
// profile changes are queued in memory and appended as JSON lines to a file,
// one line each, every flush interval and when the client is destroyed. The
// file is written on a queue of its own, never on the calling thread, and is
// readable by the owner only, as the events name the person. Past the size
// limit it is rotated, keeping one older file ("analytics.jsonl.1").
//
// Made on the main thread, whose event loop drives the flush timer; used from
// any thread.
class LocalAnalyticsClient final : public AnalyticsClient {
public:
    static constexpr std::chrono::seconds defaultFlushInterval{60};
    static constexpr qint64 defaultSizeLimit = 5 * 1024 * 1024;

    explicit LocalAnalyticsClient(QString filePath, std::chrono::milliseconds flushInterval = defaultFlushInterval,
                                  qint64 sizeLimit = defaultSizeLimit);
    ~LocalAnalyticsClient() override;

    void identify(const QString& distinctId) override;
    void setProfileProperties(const QVariantMap& properties) override;
    void registerSuperProperties(const QVariantMap& properties) override;
    void track(const QString& event, const QVariantMap& properties) override;
    void flush() override;

    const QString& filePath() const { return m_file.path(); }
    // Waits until every flush asked for so far has reached the file.
    void waitForWrites();

private:
    void enqueue(QJsonObject record);
    // On the writer queue only.
    void append(const QJsonArray& records);

    RotatingFile m_file;
    std::mutex m_mutex;
    QString m_distinctId;
    QVariantMap m_superProperties;
    QJsonArray m_pending;
    QTimer m_flushTimer;
    SerialQueue m_writer{QStringLiteral("com.orvel.AnalyticsWriter")};
};

} // namespace orvel
