#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace orvel {

// Lines that libraries inside the process log by themselves, from any of
// their threads (FFmpeg's workers among them), and Qt's own messages (with
// those of the libraries that report through Qt, libpng's among them). They
// go to the program's log while one stands, and to Qt's message log before
// and after. A line is told with a key naming the message it repeats: past a
// few of one message in a while, lines are counted instead of written (see
// RepeatedLines).
namespace LibraryLog {

enum class Level { error, warning, information, debug };

// Writes the line. Any thread; a destination writes no library line itself.
void write(Level level, const QString& messageKey, const QString& line);
// Writes the line to the program's log as write() does; false, with nothing
// written, while no log stands.
bool writeToLog(Level level, const QString& messageKey, const QString& line);
// Writes the program's own line to the log whole, never left out as a repeat:
// a debug log is read for every mark the program makes, its last ones most of
// all. False, with nothing written, while no log stands.
bool writeOwnLineToLog(Level level, const QString& line);

// The program's log as the lines' destination while this stands; the newest
// one standing gets every line, Qt's messages among them. Destroying it waits
// for a line being handed to it, so that none reaches it afterwards.
class Destination {
public:
    using Writer = std::function<void(Level level, const QString& line)>;

    explicit Destination(Writer writer);
    ~Destination();

    Destination(const Destination&) = delete;
    Destination& operator=(const Destination&) = delete;

private:
    friend bool handOver(Level, const std::function<std::optional<QString>()>&);

    Writer m_writer;
};

} // namespace LibraryLog

} // namespace orvel
