#include "Platform/instance/InstanceFolder.h"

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
    const QByteArray path = QFile::encodeName(fallback);
    QDir().mkpath(fallbackParent);
    mkdir(path.constData(), S_IRWXU);
    // A folder of the user's own left open (an older umask, a copied home) is
    // closed again; one of someone else's stays as it is and is refused.
    struct stat status {};
    if (stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == getuid())
        chmod(path.constData(), S_IRWXU);
    return fallback;
}

QString InstanceFolder::choose()
{
    return choose(qEnvironmentVariable("XDG_RUNTIME_DIR"),
                  QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation));
}

} // namespace orvel
