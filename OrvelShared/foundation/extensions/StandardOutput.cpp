/*
 * Offers each line to the program's log first and writes it to standard output only when the log
 * does not take it.
 */
#include "OrvelShared/foundation/extensions/StandardOutput.h"

#include "OrvelShared/foundation/logging/EnvironmentHelperManager.h"

#include "Platform/logging/LibraryLog.h"

#include <cstdio>
#include <mutex>

namespace orvel {

namespace {

void printToStandardOutput(const QString& line)
{
    static std::mutex mutex;
    const QByteArray bytes = line.toUtf8() + '\n';
    // The line break is already part of the bytes, and the lock spans write and flush, so each
    // line leaves whole.
    std::lock_guard lock(mutex);
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

} // namespace

void printLine(const QString& line)
{
    if (!LibraryLog::writeToLog(LibraryLog::Level::warning, line, line))
        printToStandardOutput(line);
}

void printDebugLine(const QString& line)
{
    // The mode is checked first: outside debug mode the line reaches neither the log nor standard
    // output.
    if (EnvironmentHelperManager().isDebug() && !LibraryLog::writeOwnLineToLog(LibraryLog::Level::debug, line))
        printToStandardOutput(line);
}

} // namespace orvel
