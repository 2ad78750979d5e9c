/*
 * Turns log calls into finished lines and hands them to the writer. Errors go straight through,
 * while info and debug ask isDebug first and format nothing when it is off. Library lines come in
 * through writeLibraryLine, which picks the path by their level.
 */
#include "OrvelShared/foundation/logging/Log.h"

#include "OrvelShared/foundation/logging/LogLineFormatter.h"

namespace orvel::shared {

Log::Log(const QString& filePath) : m_writer(filePath) {}

bool Log::isDebug() const
{
    return m_environmentHelper->isDebug();
}

void Log::error(const ErrorValue& error, const QVariantMap& info, bool /*showInReleaseMode*/, bool /*sendToRollbar*/)
{
    write(LogLineFormatter::errorLine(error, info));
}

void Log::error(const QString& message)
{
    write(LogLineFormatter::textErrorLine(message));
}

void Log::info(const QString& message, bool /*showInReleaseMode*/, const QVariantMap& info)
{
    if (isDebug())
        write(LogLineFormatter::infoLine(message, info));
}

void Log::debug(const QString& message, bool /*showInReleaseMode*/)
{
    // The message goes out bare, without the heart that error and info lines begin with.
    if (isDebug())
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
        // Written directly, since Log::info would drop the warning outside debug mode.
        write(LogLineFormatter::infoLine(line, {}));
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
