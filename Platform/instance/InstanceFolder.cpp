#include "Platform/instance/InstanceFolder.h"

#include "Platform/core/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace orvel {

InstanceFolder::State InstanceFolder::stateOf(const QString& folder)
{
    struct stat status {};
    if (folder.isEmpty() || stat(QFile::encodeName(folder).constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return State::missing;
    if (status.st_uid != getuid() || (status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return State::unsafe;
    return State::usable;
}

QString InstanceFolder::choose(const QString& runtimeFolder, const QString& fallbackParent)
{
    if (stateOf(runtimeFolder) == State::usable)
        return runtimeFolder;
    const QString fallback = QDir(fallbackParent).filePath(QStringLiteral("orvel-instance"));
    // One of someone else's stays as it is, and the instance refuses it.
    PrivateFolder::make(fallback);
    return fallback;
}

QString InstanceFolder::choose()
{
    return choose(qEnvironmentVariable("XDG_RUNTIME_DIR"),
                  QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation));
}

} // namespace orvel
