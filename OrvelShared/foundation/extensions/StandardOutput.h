#pragma once

#include <QString>

namespace orvel {

// The lines the program prints about what went wrong: while the program's log
// stands they go to it as warnings, past a few repeats of one line counted
// (LibraryLog); before and after, to standard output, with a line break, in
// one write, so lines printed from several threads never interleave.
void printLine(const QString& line);

// Prints the line as printLine() does, but only in debug mode (ORVEL_DEBUG=1
// in the environment) and as a debug line: the running commentary of what
// the program does, which would otherwise flood the log, some of it at every
// mouse move.
void printDebugLine(const QString& line);

} // namespace orvel
