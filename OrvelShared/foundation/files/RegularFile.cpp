/*
 * Asks stat, which follows links, so a link to a folder counts as a folder.
 */
#include "OrvelShared/foundation/files/RegularFile.h"

#include <QFile>

#include <sys/stat.h>

namespace orvel {

bool isRegularFile(const QString& path)
{
    struct stat status;
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace orvel
