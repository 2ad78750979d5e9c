#pragma once

#include "OrvelShared/foundation/files/RotatingFile.h"

#include <QString>

#include <mutex>

namespace orvel {

// Writes finished log lines to standard error and appends them to a log file,
// where each line begins with the local time it was written at (with the
// milliseconds and the offset from UTC; each line of a message of several
// lines too), so that a report made from the file
// says when things happened; standard error goes to a terminal or a system
// log that has times of its own. Each line reaches each destination in one
// write, under one lock shared by every writer of the process, so lines from
// several threads never mix. A line longer than the longest one is cut there
// and says how much was left out, so that no single line (a request naming
// thousands of files) fills the file. The file is opened (and its folder
// created) on the first line; when it cannot be written the line still goes
// to standard error. Past the size limit the file is rotated, keeping one
// older file ("orvel.log.1").
class LogWriter {
public:
    static constexpr qint64 defaultSizeLimit = 5 * 1024 * 1024;
    // The most characters of one line that are written.
    static constexpr qsizetype longestLine = 64 * 1024;

    explicit LogWriter(QString filePath, qint64 sizeLimit = defaultSizeLimit);

    LogWriter(const LogWriter&) = delete;
    LogWriter& operator=(const LogWriter&) = delete;

    // Writes the line followed by a line feed.
    void write(const QString& line);

    // "orvel.log" in the internal folder; empty when that has no name, and
    // then lines go to standard error only.
    static QString defaultFilePath();

private:
    RotatingFile m_file;
};

} // namespace orvel
