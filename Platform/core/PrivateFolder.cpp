#include "Platform/core/PrivateFolder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvel {

namespace {

Result<void, QString> failure(const QString& path, int error)
{
    return Result<void, QString>::failure(
        QStringLiteral("Can't make the private folder \"%1\": %2").arg(path, QString::fromLocal8Bit(std::strerror(error))));
}

} // namespace

Result<void, QString> PrivateFolder::make(const QString& path)
{
    if (path.isEmpty())
        return failure(path, ENOENT);
    const QString cleanPath = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    // From the root down, so that each missing folder is made private as it comes.
    qsizetype end = 0;
    do {
        end = cleanPath.indexOf(QLatin1Char('/'), end + 1);
        const QByteArray folder = QFile::encodeName(cleanPath.left(end));
        if (::mkdir(folder.constData(), S_IRWXU) != 0 && errno != EEXIST)
            return failure(cleanPath, errno);
    } while (end >= 0);

    const QByteArray folder = QFile::encodeName(cleanPath);
    struct stat status {};
    if (::stat(folder.constData(), &status) != 0)
        return failure(cleanPath, errno);
    if (!S_ISDIR(status.st_mode))
        return failure(cleanPath, ENOTDIR);
    // A link in the folder's place is the user's own arrangement: the folder
    // it leads to is the user's, and keeps its mode. The mode is changed
    // through the folder opened, so that it is the one that was looked at.
    const int opened = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // A link there is refused as one (as no folder, along with O_DIRECTORY).
    if (opened < 0)
        return errno == ELOOP || errno == ENOTDIR ? Result<void, QString>::success() : failure(cleanPath, errno);
    int error = 0;
    if (::fstat(opened, &status) != 0)
        error = errno;
    else if (status.st_uid == ::getuid() && (status.st_mode & (S_IRWXG | S_IRWXO)) != 0 && ::fchmod(opened, S_IRWXU) != 0)
        error = errno;
    ::close(opened);
    if (error != 0)
        return failure(cleanPath, error);
    return Result<void, QString>::success();
}

} // namespace orvel
