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
};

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

} // namespace

void write(Level level, const QString& messageKey, const QString& line)
{
    Lines& shared = lines();
    std::optional<QString> passed;
    {
        std::lock_guard lock(shared.repeatsMutex);
        passed = shared.repeats.pass(messageKey, line);
    }
    if (!passed)
        return;
    std::lock_guard lock(shared.destinationsMutex);
    if (shared.destinations.empty())
        writeToQt(level, *passed);
    else
        shared.destinations.back()->m_writer(level, *passed);
}

Destination::Destination(Writer writer) : m_writer(std::move(writer))
{
    Lines& shared = lines();
    std::lock_guard lock(shared.destinationsMutex);
    shared.destinations.push_back(this);
}

Destination::~Destination()
{
    Lines& shared = lines();
    std::lock_guard lock(shared.destinationsMutex);
    shared.destinations.erase(std::find(shared.destinations.begin(), shared.destinations.end(), this));
}

} // namespace orvel::LibraryLog
