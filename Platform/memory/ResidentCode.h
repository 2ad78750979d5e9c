#pragma once

#include <QStringList>

namespace orvel {

// The code of libraries the program no longer runs, kept in memory. A library
// loaded for one job stays mapped after it, even once closed: some can't be
// unloaded at all (symbols bound process-wide, libraries marked to stay), and
// the pages of code and constants it touched stay resident until the system
// runs short of memory. Letting go of them brings the resident size back down;
// the pages are read from the files again when the code next runs.
namespace ResidentCode {

// The file names of the libraries loaded now, the program's own included.
QStringList loadedLibraries();

// Lets this process go of the resident pages of the code and constants of the
// loaded libraries named. Pages the program wrote to (relocated data, state)
// are kept. Any thread; the libraries may be running meanwhile.
void release(const QStringList& libraries);

} // namespace ResidentCode

} // namespace orvel
