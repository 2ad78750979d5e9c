/*
 * Holds a folder open by its descriptor and reaches the items in it by name through that
 * descriptor, so the work stays in the same folder even if its path comes to lead elsewhere. The
 * static make() and open() open a base by path and pass it to openIn(), which walks down from
 * there; makeFolder() and openFolder() start the same walk from a folder already held. Failures
 * are texts for people, while a folder missing on opening is a success without a value.
 */
#include "OrvelShared/foundation/files/OwnFolder.h"

#include "Platform/core/PrivateFolder.h"
#include "Platform/core/StoreFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace orvel {

namespace {

using Opened = Result<std::optional<OwnFolder>, QString>;

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Why what lies at the name in the folder could not be opened as a folder.
QString whyNoFolder(int folder, const QByteArray& name, int error)
{
    // The error of the failed open need not tell a link from a plain file, so the item itself is
    // looked at. The system's reason stands when that look fails or finds a folder.
    struct stat status {};
    if (::fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(status.st_mode)) {
        if (S_ISLNK(status.st_mode))
            return QStringLiteral("it is a link, which Orvel does not follow");
        return QStringLiteral("it is no folder");
    }
    return systemReason(error);
}

// A folder opened while making it is there, unless refused.
Result<OwnFolder, QString> made(Opened opened)
{
    if (!opened)
        return Result<OwnFolder, QString>::failure(opened.error());
    std::optional<OwnFolder> folder = std::move(opened).value();
    // Even while making, openIn() finds nothing if the folder is removed between mkdirat and
    // openat; here that is a failure.
    if (!folder)
        return Result<OwnFolder, QString>::failure(systemReason(ENOENT));
    return Result<OwnFolder, QString>::success(std::move(*folder));
}

} // namespace

QString OwnFolder::refusalAt(const QString& path, const QString& reason)
{
    return QStringLiteral("\"%1\": %2").arg(path, reason);
}

Result<OwnFolder, QString> OwnFolder::make(const QString& base, const QString& below)
{
    if (const Result<void, QString> made = PrivateFolder::make(base); !made)
        return Result<OwnFolder, QString>::failure(made.error());
    // A link at the base is followed; openIn() refuses links from there down.
    const int baseFolder = ::open(QFile::encodeName(base).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (baseFolder < 0)
        return Result<OwnFolder, QString>::failure(OwnFolder::refusalAt(base, systemReason(errno)));
    Opened opened = openIn(baseFolder, base, below, true);
    ::close(baseFolder);
    return made(std::move(opened));
}

Result<OwnFolder, QString> OwnFolder::make(const QString& path)
{
    // Without cleanPath a trailing slash would leave the file name empty: "/a/b/" becomes base
    // "/a" and below "b".
    const QFileInfo folder(QDir::cleanPath(path));
    return make(folder.path(), folder.fileName());
}

Result<std::optional<OwnFolder>, QString> OwnFolder::open(const QString& base, const QString& below)
{
    const int baseFolder = ::open(QFile::encodeName(base).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (baseFolder < 0) {
        if (errno == ENOENT)
            return Opened::success(std::nullopt);
        return Opened::failure(OwnFolder::refusalAt(base, systemReason(errno)));
    }
    Opened opened = openIn(baseFolder, base, below, false);
    ::close(baseFolder);
    return opened;
}

// Opens each component relative to the one before, so the link, owner and permission checks apply
// at every level below the parent. From "/a" with "b/c" it opens b, then c through b, closes b and
// returns c with the path "/a/b/c". The parent's descriptor belongs to the caller and is never
// closed here.
Result<std::optional<OwnFolder>, QString> OwnFolder::openIn(int parent, const QString& parentPath,
                                                              const QString& below, bool making)
{
    int folder = parent;
    QString path = parentPath;
    for (const QString& component : below.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const QByteArray name = QFile::encodeName(component);
        path += QLatin1Char('/') + component;
        // A folder already there is no failure: it goes through the same checks below as a new
        // one.
        if (making && ::mkdirat(folder, name.constData(), S_IRWXU) != 0 && errno != EEXIST) {
            const int error = errno;
            if (folder != parent)
                ::close(folder);
            return Opened::failure(OwnFolder::refusalAt(path, systemReason(error)));
        }
        const int child = ::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // Saved at once, because the calls that follow can overwrite errno.
        const int error = errno;
        // The reason must be found before the folder is closed, since the name is looked up
        // through it.
        const QString why = child < 0 && error != ENOENT ? whyNoFolder(folder, name, error) : QString();
        if (folder != parent)
            ::close(folder);
        if (child < 0)
            return error == ENOENT ? Opened::success(std::nullopt) : Opened::failure(OwnFolder::refusalAt(path, why));
        folder = child;
        struct stat status {};
        // The opened descriptor is checked, not the name, so the folder examined is the one that
        // gets used.
        if (::fstat(folder, &status) != 0 || status.st_uid != ::getuid()) {
            ::close(folder);
            return Opened::failure(OwnFolder::refusalAt(path, QStringLiteral("it is not the user's own folder")));
        }
        // One left open to others (an older umask, a copied home) is closed again.
        if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0 && ::fchmod(folder, S_IRWXU) != 0) {
            const int chmodError = errno;
            ::close(folder);
            return Opened::failure(OwnFolder::refusalAt(path, systemReason(chmodError)));
        }
    }
    // With no components below, the result needs a duplicate: its destructor closes what it holds,
    // and the parent is the caller's to close.
    if (folder == parent)
        folder = ::fcntl(parent, F_DUPFD_CLOEXEC, 0);
    return Opened::success(OwnFolder(folder, path));
}

// The source is left with -1, which its destructor skips, so the descriptor is closed once.
OwnFolder::OwnFolder(OwnFolder&& other) noexcept
    : m_descriptor(std::exchange(other.m_descriptor, -1)), m_path(std::move(other.m_path))
{
}

OwnFolder& OwnFolder::operator=(OwnFolder&& other) noexcept
{
    // The folder held before passes to the other object, whose destructor closes it; assigning to
    // itself changes nothing.
    std::swap(m_descriptor, other.m_descriptor);
    std::swap(m_path, other.m_path);
    return *this;
}

OwnFolder::~OwnFolder()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

Result<OwnFolder, QString> OwnFolder::makeFolder(const QString& name) const
{
    return made(openIn(m_descriptor, m_path, name, true));
}

Result<std::optional<OwnFolder>, QString> OwnFolder::openFolder(const QString& name) const
{
    return openIn(m_descriptor, m_path, name, false);
}

QStringList OwnFolder::names() const
{
    QStringList names;
    // closedir() also closes the descriptor given to fdopendir(), so the listing takes a duplicate
    // and this folder stays open.
    const int listed = ::fcntl(m_descriptor, F_DUPFD_CLOEXEC, 0);
    if (listed < 0)
        return names;
    DIR* directory = ::fdopendir(listed);
    if (!directory) {
        ::close(listed);
        return names;
    }
    // The copy shares its position with this folder's descriptor.
    ::rewinddir(directory);
    while (const dirent* entry = ::readdir(directory)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name != QLatin1String(".") && name != QLatin1String(".."))
            names.append(name);
    }
    ::closedir(directory);
    return names;
}

std::optional<struct stat> OwnFolder::statusOf(const QString& name) const
{
    struct stat status {};
    if (::fstatat(m_descriptor, QFile::encodeName(name).constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return status;
}

std::optional<QString> OwnFolder::refusalOfFile(const QString& name) const
{
    const std::optional<struct stat> status = statusOf(name);
    if (!status)
        return systemReason(ENOENT);
    // The type is tested before the link count, because a folder often has more than one link and
    // would be refused with the wrong reason.
    if (std::optional<QString> what = notARegularFile(status->st_mode))
        return what;
    if (status->st_uid != ::getuid())
        return QStringLiteral("it is another user's file");
    // The same file as one elsewhere, which may be the user's.
    if (status->st_nlink > 1)
        return QStringLiteral("it has other links, which may be files of the user's");
    return std::nullopt;
}

bool OwnFolder::removeFile(const QString& name) const
{
    return ::unlinkat(m_descriptor, QFile::encodeName(name).constData(), 0) == 0;
}

// Empties the folder depth first through its own descriptor, then removes it by name. Links, pipes
// and other special items are left alone, so a folder holding one stays and the result is false,
// though its regular files may be gone by then.
bool OwnFolder::removeFolder(const QString& name) const
{
    const Opened opened = openFolder(name);
    if (!opened || !opened.value())
        return false;
    const OwnFolder& folder = *opened.value();
    for (const QString& item : folder.names()) {
        const std::optional<struct stat> status = folder.statusOf(item);
        if (!status)
            continue;
        if (S_ISDIR(status->st_mode))
            folder.removeFolder(item);
        else if (S_ISREG(status->st_mode))
            folder.removeFile(item);
    }
    // Fails on a folder that isn't empty, so the results of the single removals above need no
    // check.
    return ::unlinkat(m_descriptor, QFile::encodeName(name).constData(), AT_REMOVEDIR) == 0;
}

} // namespace orvel
