/*
 * A test double for the log service that collects errors in call order and drops info and debug
 * messages.
 */
#pragma once

#include "OrvelShared/foundation/logging/LogService.h"

#include <QStringList>

namespace orvel::tests {

// A log that keeps the error descriptions it is given.
class RecordingLogService final : public LogService {
public:
    // The description alone is kept; the remaining arguments are ignored, so tests cannot check
    // them here.
    void error(const ErrorValue& value, const QVariantMap&, bool, bool) override { errors.append(value.description); }
    void error(const QString& message) override { errors.append(message); }
    void info(const QString&, bool, const QVariantMap&) override {}
    void debug(const QString&, bool) override {}

    using LogService::debug;
    using LogService::error;
    using LogService::info;

    QStringList errors;
};

} // namespace orvel::tests
