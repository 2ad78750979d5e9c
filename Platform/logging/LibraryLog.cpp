#include "Platform/logging/LibraryLog.h"

#include "Platform/logging/RepeatedLines.h"

#include <QtGlobal>

#include <algorithm>
#include <mutex>
#include <vector>

namespace orvel::LibraryLog {

namespace {

struct Lines {
    std::mutex repeatsMutex;
    RepeatedLines repeats;
    // Held while a line is handed over, so that a destination is never
    // destroyed under it.
    std::mutex destinationsMutex;
    std::vector<const Destination*> destinations;
    // Qt's handler from before the first destination, given Qt's messages
    // again after the last one.
    QtMessageHandler qtHandler = nullptr;
};

// Set while this thread hands a line to the log: a message the log's own
// writing raises goes to Qt's handler instead of coming back round.
thread_local bool handingOver = false;

Lines& lines()
{
    // Never destroyed: libraries' threads may still log while the process
    // ends.
    static auto* const shared = new Lines;
    return *shared;
}

void writeToQt(Level level, const QString& line)
{
    switch (level) {
    case Level::error:
    case Level::warning:
        qWarning("%s", qUtf8Printable(line));
        break;
    case Level::information:
        qInfo("%s", qUtf8Printable(line));
        break;
    case Level::debug:
        qDebug("%s", qUtf8Printable(line));
        break;
    }
}

Level levelOf(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return Level::debug;
    case QtInfoMsg:
        return Level::information;
    case QtWarningMsg:
        return Level::warning;
    case QtCriticalMsg:
    case QtFatalMsg:
        break;
    }
    return Level::error;
}

void handleQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (writeToLog(levelOf(type), message, message))
        return;
    // No log stands any more, or the log itself spoke.
    if (const QtMessageHandler previous = lines().qtHandler)
        previous(type, context, message);
}

} // namespace

void write(Level level, const QString& messageKey, const QString& line)
{
    if (writeToLog(level, messageKey, line))
        return;
    Lines& shared = lines();
    std::optional<QString> passed;
    {
        std::lock_guard lock(shared.repeatsMutex);
        passed = shared.repeats.pass(messageKey, line);
    }
    if (passed)
        writeToQt(level, *passed);
}

// Hands the line the filter passes to the newest destination; true when a
// destination stood, whether the filter passed a line or not.
bool handOver(Level level, const std::function<std::optional<QString>()>& filter)
{
    Lines& shared = lines();
    if (handingOver)
        return false;
    {
        std::lock_guard lock(shared.destinationsMutex);
        if (shared.destinations.empty())
            return false;
    }
    const std::optional<QString> passed = filter();
    if (!passed)
        return true;
    std::lock_guard lock(shared.destinationsMutex);
    if (shared.destinations.empty())
        return false;
    handingOver = true;
    shared.destinations.back()->m_writer(level, *passed);
    handingOver = false;
    return true;
}

bool writeToLog(Level level, const QString& messageKey, const QString& line)
{
    return handOver(level, [&]() -> std::optional<QString> {
        Lines& shared = lines();
        std::lock_guard lock(shared.repeatsMutex);
        return shared.repeats.pass(messageKey, line);
    });
}

bool writeOwnLineToLog(Level level, const QString& line)
{
    return handOver(level, [&line]() -> std::optional<QString> { return line; });
}

Destination::Destination(Writer writer) : m_writer(std::move(writer))
{
    Lines& shared = lines();
    std::lock_guard lock(shared.destinationsMutex);
    if (shared.destinations.empty())
        shared.qtHandler = qInstallMessageHandler(&handleQtMessage);
    shared.destinations.push_back(this);
}

Destination::~Destination()
{
    Lines& shared = lines();
    std::lock_guard lock(shared.destinationsMutex);
    shared.destinations.erase(std::find(shared.destinations.begin(), shared.destinations.end(), this));
    if (shared.destinations.empty())
        qInstallMessageHandler(shared.qtHandler);
}

} // namespace orvel::LibraryLog
