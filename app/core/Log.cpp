/*
 * Formats a reported error as a log line and passes it to one writer shared by all calls.
 */
#include "app/core/Log.h"

#include "OrvelShared/foundation/logging/LogLineFormatter.h"
#include "OrvelShared/foundation/logging/LogWriter.h"

namespace orvel {

void Log::reportError(const ErrorValue& error)
{
    static LogWriter writer(LogWriter::defaultFilePath());
    writer.write(LogLineFormatter::errorReportLine(error));
}

} // namespace orvel
