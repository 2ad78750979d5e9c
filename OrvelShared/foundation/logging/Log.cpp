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

} // namespace orvel::shared
