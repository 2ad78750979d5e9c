#pragma once

#include <QString>

namespace orvel {

// Writes the text and a line break to standard output in one write, so lines
// printed from several threads never interleave.
void printLine(const QString& line);

// Prints the line as printLine() does, but only in debug mode (ORVEL_DEBUG=1
// in the environment): the running commentary of what the program does,
// which would otherwise flood the output, some of it at every mouse move.
void printDebugLine(const QString& line);

} // namespace orvel
