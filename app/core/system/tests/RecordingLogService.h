/*
 * Collects log messages in memory for a test to read: errors in one list, info and debug lines
 * together in another, in the order they were logged.
 */
#pragma once

#include "OrvelShared/foundation/logging/LogService.h"

#include <QStringList>

namespace orvel::testing {

// Keeps every debug and info line instead of writing it.
class RecordingLogService : public LogService {
public:
    // Only the description is kept; the map and both flags are dropped.
    void error(const ErrorValue& value, const QVariantMap&, bool, bool) override { errors.append(value.description); }
    void error(const QString& message) override { errors.append(message); }
    void info(const QString& message, bool, const QVariantMap&) override { lines.append(message); }
    void debug(const QString& message, bool) override { lines.append(message); }

    using LogService::debug;
    using LogService::error;
    using LogService::info;

    QStringList lines;
    QStringList errors;
};

} // namespace orvel::testing
