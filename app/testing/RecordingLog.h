#pragma once

#include "OrvelShared/foundation/logging/LogService.h"

#include <QList>
#include <QStringList>

#include <mutex>

namespace orvel::testing {

// Keeps every line instead of writing it, with its level and whether it is
// shown in release mode. Code logs from its own queues, so any thread may log.
class RecordingLog final : public LogService {
public:
    using LogService::debug;
    using LogService::error;
    using LogService::info;

    void error(const ErrorValue& value, const QVariantMap& info, bool showInReleaseMode, bool sendToRollbar) override;
    void error(const QString& message) override;
    void info(const QString& message, bool showInReleaseMode, const QVariantMap& info) override;
    void debug(const QString& message, bool showInReleaseMode) override;

    // Every line in the order logged, errors too.
    QStringList lines() const;
    // The error lines only.
    QStringList errors() const;
    // The info and debug lines only.
    QStringList messages() const;
    // For each line, whether it is shown in release mode.
    QList<bool> releaseFlags() const;
    // Whether some line has the text in it.
    bool contains(const QString& text) const;
    void clear();

private:
    struct Line {
        QString text;
        bool isError = false;
        bool showInReleaseMode = false;
    };

    void record(Line line);
    QStringList texts(const std::function<bool(const Line&)>& keep) const;

    mutable std::mutex m_mutex;
    QList<Line> m_lines;
};

} // namespace orvel::testing
