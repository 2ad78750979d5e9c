#pragma once

#include <QByteArray>

namespace orvel {

// Makes a new file for the user alone, whatever the umask, under a free
// hidden name beside the name in the open folder (".<name>.XXXXXX", or one of
// Orvel's own where the file system could not hold a name that long), where
// a file is written whole before it takes the name. Its descriptor, open for
// writing, with the hidden name; -1 with errno on a failure.
int makeHiddenFileAt(int folder, const QByteArray& name, QByteArray& hiddenName);

} // namespace orvel
