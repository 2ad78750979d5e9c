#include "OrvelShared/foundation/logging/Log.h"

#include "OrvelShared/foundation/logging/LogLineFormatter.h"

namespace orvel::shared {

Log::Log(const QString& filePath) : m_writer(filePath) {}

bool Log::accepts(bool showInReleaseMode) const
{
    return showInReleaseMode || m_environmentHelper->isDebug();
}

void Log::error(const ErrorValue& error, const QVariantMap& info, bool showInReleaseMode, bool /*sendToRollbar*/)
{
    if (accepts(showInReleaseMode))
        write(LogLineFormatter::errorLine(error, info));
}

void Log::error(const QString& message)
{
    if (accepts(false))
        write(LogLineFormatter::textErrorLine(message));
}

void Log::info(const QString& message, bool showInReleaseMode, const QVariantMap& info)
{
    if (accepts(showInReleaseMode))
        write(LogLineFormatter::infoLine(message, info));
}

void Log::debug(const QString& message, bool showInReleaseMode)
{
    if (accepts(showInReleaseMode))
        write(message);
}

// Qualified calls: the line may come while a derived log is being destroyed.
void Log::writeLibraryLine(LibraryLog::Level level, const QString& line)
{
    switch (level) {
    case LibraryLog::Level::error:
        Log::error(ErrorValue(line), {}, true, false);
        break;
    case LibraryLog::Level::warning:
        Log::info(line, true, {});
        break;
    case LibraryLog::Level::information:
        Log::info(line, false, {});
        break;
    case LibraryLog::Level::debug:
        Log::debug(line, false);
        break;
    }
}

} // namespace orvel::shared
