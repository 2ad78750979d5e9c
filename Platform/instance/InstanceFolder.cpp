/*
 * Picks the folder for the single-instance channel. The runtime folder is taken if it belongs to
 * the user and is closed to others; otherwise a private folder under the cache folder is made and
 * returned.
 */
#include "Platform/instance/InstanceFolder.h"

#include "Platform/core/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace orvel {

namespace {

QString instanceCacheFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
}

} // namespace

InstanceFolder::State InstanceFolder::stateOf(const QString& folder)
{
    struct stat status {};
    // stat() follows symbolic links, so a link is judged by the folder it leads to.
    if (folder.isEmpty() || stat(QFile::encodeName(folder).constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return State::missing;
    // A single permission bit for group or others is enough: mode 0700 is usable, 0750 is not.
    if (status.st_uid != getuid() || (status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return State::unsafe;
    return State::usable;
}

QString InstanceFolder::choose(const QString& runtimeFolder, const QString& fallbackParent)
{
    if (stateOf(runtimeFolder) == State::usable)
        return runtimeFolder;
    return userFolder(fallbackParent);
}

QString InstanceFolder::choose()
{
    return choose(qEnvironmentVariable("XDG_RUNTIME_DIR"), instanceCacheFolder());
}

QString InstanceFolder::userFolder(const QString& cacheFolder)
{
    // The path is returned whether or not the folder could be made, so its state has to be asked
    // separately.
    const QString folder = QDir(cacheFolder).filePath(QStringLiteral("orvel-instance"));
    // One of someone else's stays as it is, and the instance refuses it.
    PrivateFolder::make(folder);
    return folder;
}

QString InstanceFolder::userFolder()
{
    return userFolder(instanceCacheFolder());
}

} // namespace orvel
