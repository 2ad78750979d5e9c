#pragma once

#include <QString>

namespace orvel {

// Writes the text and a line break to standard output in one write, so lines
// printed from several threads never interleave.
void printLine(const QString& line);

} // namespace orvel
