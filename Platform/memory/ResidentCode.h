#pragma once

#include <QStringList>

#include <cstdint>
#include <map>
#include <vector>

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

// Which pages of the loaded libraries' code and constants this process holds
// in memory: for the first address of each run of such pages, one flag per
// page.
using Residency = std::map<std::uintptr_t, std::vector<bool>>;

// The residency now. Reads a few hundred kilobytes from /proc: not for the
// main thread.
Residency residency();

// Lets this process go of the pages of code and constants that became
// resident after the residency given was taken, in the libraries loaded then
// and in those loaded since. Any thread other than the main one.
void releaseSince(const Residency& before);

} // namespace ResidentCode

} // namespace orvel
