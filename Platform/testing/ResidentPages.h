#pragma once

#include <QString>

namespace orvel::testing {

// How many bytes of the read-only mappings (code, constants) of the loaded
// library whose file name starts as given ("libz.so" for "libz.so.1") are
// resident in this process and read from its file, as /proc reports them;
// pages the process wrote to don't count.
qint64 residentCodeBytes(const QString& libraryFileName);

// Whether the library of that file name ("OrvelMediaEncoding.so") is loaded
// in this process now.
bool isLibraryLoaded(const QString& libraryFileName);

} // namespace orvel::testing
