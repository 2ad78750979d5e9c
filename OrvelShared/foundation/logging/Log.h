#pragma once

#include "OrvelShared/foundation/logging/LogService.h"
#include "OrvelShared/foundation/logging/LogWriter.h"

#include "Platform/container/ServiceContainer.h"
#include "Platform/logging/LibraryLog.h"

namespace orvel::shared {

// The framework's log, behind the "logService" registration. A call is
// written when its showInReleaseMode flag is set or the environment helper
// that was registered when the log was made reports debug mode; the helper
// is asked at every call. Each accepted call becomes one line on standard
// error and in the log file.
//
// The application's own log derives from this class to add its crash record:
// it overrides the error-value requirement, calls this one and asks accepts()
// whether the line was written.
class Log : public LogService {
public:
    explicit Log(const QString& filePath = LogWriter::defaultFilePath());

    using LogService::debug;
    using LogService::error;
    using LogService::info;

    void error(const ErrorValue& error, const QVariantMap& info, bool showInReleaseMode, bool sendToRollbar) override;
    void error(const QString& message) override;
    void info(const QString& message, bool showInReleaseMode, const QVariantMap& info) override;
    void debug(const QString& message, bool showInReleaseMode) override;

protected:
    bool accepts(bool showInReleaseMode) const;
    void write(const QString& line) { m_writer.write(line); }

private:
    void writeLibraryLine(LibraryLog::Level level, const QString& line);

    Injected<EnvironmentHelperService> m_environmentHelper{QStringLiteral("environmentHelperService")};
    LogWriter m_writer;
    // Last, so that it goes first.
    LibraryLog::Destination m_libraryLines{
        [this](LibraryLog::Level level, const QString& line) { writeLibraryLine(level, line); }};
};

} // namespace orvel::shared
