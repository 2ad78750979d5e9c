#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace orvel {

// Runs a program with an argument list and returns what it wrote to standard
// output. The arguments reach the program exactly as given: no shell sees them,
// so spaces, quotes and other characters in them have no special meaning.
//
// The call blocks until the program has ended, so it belongs on a queue, never
// on the main thread.
class TerminalExecutor {
public:
    static constexpr std::chrono::milliseconds defaultTimeout{30000};

    // The program's standard output decoded as UTF-8, or none when the program
    // could not be started, crashed, exited with a non-zero status or ran longer
    // than the timeout (it is then killed). Standard error is discarded.
    std::optional<QString> execute(const QString& program, const QStringList& arguments,
                                   std::chrono::milliseconds timeout = defaultTimeout) const;
};

} // namespace orvel
