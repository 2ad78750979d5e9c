#pragma once

#include "OrvelShared/foundation/logging/LogService.h"
#include "OrvelShared/foundation/logging/LogWriter.h"

#include "Platform/container/ServiceContainer.h"
#include "Platform/logging/LibraryLog.h"

namespace orvel::shared {

// The framework's log, behind the "logService" registration. Errors, and the
// warnings of the libraries and of Qt, are always written; info and debug
// lines only while the environment helper that was registered when the log
// was made reports debug mode (ORVEL_DEBUG=1), whatever their
// showInReleaseMode flag, so that the log of an ordinary run holds what went
// wrong and nothing else. The helper is asked at every call. Each written
// call becomes one line on standard error and in the log file.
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

private:
    bool isDebug() const;
    void write(const QString& line) { m_writer.write(line); }
    void writeLibraryLine(LibraryLog::Level level, const QString& line);

    Injected<EnvironmentHelperService> m_environmentHelper{QStringLiteral("environmentHelperService")};
    LogWriter m_writer;
    // Last, so that it goes first.
    LibraryLog::Destination m_libraryLines{
        [this](LibraryLog::Level level, const QString& line) { writeLibraryLine(level, line); }};
};

} // namespace orvel::shared
