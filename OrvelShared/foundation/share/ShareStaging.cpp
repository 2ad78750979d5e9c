/*
 * Keeps the files of one share request on disk between the user's folder and the exchange folder,
 * so that a later start can go on where a run ended. A new request goes through begin(),
 * stageCopy(), moveToExchangeFolder() and remove(); a left one enters by takeOver() instead and is
 * read back through its two lists. The lock is held from before the folder is made or opened until
 * remove() has dealt with it, and both lists speak of files by their position in the request.
 */
#include "OrvelShared/foundation/share/ShareStaging.h"

#include "OrvelShared/foundation/files/FileTransfer.h"
#include "Platform/core/FileReplacement.h"
#include "Platform/core/StoreFile.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QUrl>
#include <QUuid>

#include <cerrno>
#include <climits>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace orvel {

namespace {

const QString requestFileName = QStringLiteral("request");
const QString takenFileName = QStringLiteral("taken");
// Orvel's folder in the cache folder, which may be a link the user made (a
// cache kept elsewhere) as the cache folder itself may; inside it nothing is
// followed.
const QString orvelFolder = QStringLiteral("/orvel");
const QString ownFolders = QStringLiteral("share");
// Far more than any request's lists.
constexpr qint64 largestList = 64 * 1024 * 1024;

QString cacheFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
}

// Why the item of that name in the folder is no file of Orvel's own to use,
// after the system answered the error.
QString whyNoOwnFile(const OwnFolder& folder, const QString& name, int error)
{
    // After ENOENT there is no item to describe, so the system's own text is given.
    if (std::optional<QString> what = folder.refusalOfFile(name); what && error != ENOENT)
        return OwnFolder::refusalAt(folder.pathOf(name), *what);
    return OwnFolder::refusalAt(folder.pathOf(name), QString::fromLocal8Bit(std::strerror(error)));
}

// The unique name in the exchange folder for the file of that name, its
// beginning shortened until the file system can hold it.
QString fittingUniqueName(QString name, const UniqueNamesGenerator& names)
{
    // Each turn cuts about a quarter of the excess, at least one unit, and asks for a unique name
    // again, so little more than needed is lost. With one-byte characters and a name 40 bytes too
    // long, 10 go first, then 7 for the remaining 30, if the generator's addition keeps its
    // length.
    for (;;) {
        const QString unique = names.uniqueLastPathComponentName(QUrl::fromLocalFile(QLatin1Char('/') + name));
        // The limit counts bytes, not characters, so the encoded name is measured: an accented
        // letter can take two or more.
        const qsizetype excess = QFile::encodeName(unique).size() - NAME_MAX;
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        // The extension is kept whole. A dot in first place starts no extension: for ".profile"
        // the base is the whole name.
        const qsizetype baseEnd = dot > 0 ? dot : name.size();
        // A base of one unit is not cut further, which ends the loop even when a long extension
        // keeps the name over the limit.
        if (excess <= 0 || baseEnd <= 1)
            return unique;
        // Whole characters only: a surrogate pair goes together.
        qsizetype cut = std::min(baseEnd - 1, std::max<qsizetype>(1, excess / 4));
        if (name.at(baseEnd - cut).isLowSurrogate())
            ++cut;
        name.remove(baseEnd - cut, cut);
    }
}

} // namespace

QString ShareStaging::root()
{
    const QString cache = cacheFolder();
    if (cache.isEmpty())
        return {};
    return cache + orvelFolder + QLatin1Char('/') + ownFolders;
}

Result<std::optional<OwnFolder>, QString> ShareStaging::openRoot()
{
    const QString cache = cacheFolder();
    if (cache.isEmpty())
        return Result<std::optional<OwnFolder>, QString>::success(std::nullopt);
    return OwnFolder::open(cache + orvelFolder, ownFolders);
}

// A random name keeps requests of programs running side by side apart; nothing is made on disk
// until begin().
ShareStaging::ShareStaging() : m_name(QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

Result<std::optional<ShareStaging>, QString> ShareStaging::takeOver(const std::shared_ptr<const OwnFolder>& root,
                                                                   const QString& name)
{
    using TakenOver = Result<std::optional<ShareStaging>, QString>;
    ShareStaging left(name);
    left.m_root = root;
    const QString lockName = name + lockSuffix;
    // The lock file is made when missing, so a folder that lost its lock can still be taken over.
    left.m_lock = FileLock(root->descriptor(), lockName, FileLock::Opening::creatingFile);
    // A running program is at work there, which is no refusal: the caller just passes over it.
    if (left.m_lock.state() == FileLock::State::heldElsewhere)
        return TakenOver::success(std::nullopt);
    if (!left.m_lock.isHeld())
        return TakenOver::failure(whyNoOwnFile(*root, lockName, left.m_lock.error()));
    Result<std::optional<OwnFolder>, QString> folder = root->openFolder(name);
    if (!folder)
        return TakenOver::failure(folder.error());
    // Empty when only the lock was left behind; the result then serves to remove() that lock.
    left.m_folder = std::move(folder).value();
    return TakenOver::success(std::move(left));
}

Result<void, QString> ShareStaging::begin(const QStringList& requestFiles)
{
    using Begun = Result<void, QString>;
    const QString cache = cacheFolder();
    if (cache.isEmpty())
        return Begun::failure(QStringLiteral("There is no cache folder"));
    Result<OwnFolder, QString> root = OwnFolder::make(cache + orvelFolder, ownFolders);
    if (!root)
        return Begun::failure(root.error());
    m_root = std::make_shared<const OwnFolder>(std::move(root).value());
    // Held before the folder is there, so that no start takes the folder for a left one.
    const QString lockName = m_name + lockSuffix;
    m_lock = FileLock(m_root->descriptor(), lockName, FileLock::Opening::creatingFile);
    if (!m_lock.isHeld())
        return Begun::failure(whyNoOwnFile(*m_root, lockName, m_lock.error()));
    Result<OwnFolder, QString> folder = m_root->makeFolder(m_name);
    if (!folder) {
        // The lock file is there already; with no folder of that name in the root, this takes it
        // away again.
        remove();
        return Begun::failure(folder.error());
    }
    m_folder = std::move(folder).value();
    QJsonArray files;
    // The index in this list is the position, so empty entries must stay: in ["/a.png", "",
    // "/b.mov"] the movie is position 2, as is its item folder.
    for (const QString& file : requestFiles)
        files.append(file);
    // Without it a later start still takes in what was staged; it only can't name the rest.
    replaceFileContentsAt(m_folder->descriptor(), m_folder->path(), requestFileName,
                          QJsonDocument(files).toJson(QJsonDocument::Compact));
    return Begun::success();
}

QString ShareStaging::folder() const
{
    // Before begin() or takeOver() has set the root, the path is put together from names alone and
    // opens nothing.
    return m_root ? m_root->pathOf(m_name) : root() + QLatin1Char('/') + m_name;
}

QString ShareStaging::itemFolder(int position) const
{
    return folder() + QLatin1Char('/') + QString::number(position);
}

Result<QString, FileSystemError> ShareStaging::stageCopy(int position, const QString& source) const
{
    using Staged = Result<QString, FileSystemError>;
    if (!m_folder)
        return Staged::failure(FileSystemError{QStringLiteral("The staging folder is not made")});
    // A folder for each position lets files of one name stand side by side: /x/a.png and /y/a.png
    // become 0/a.png and 1/a.png.
    const Result<OwnFolder, QString> made = m_folder->makeFolder(QString::number(position));
    if (!made)
        return Staged::failure(FileSystemError{made.error()});
    const QString name = QFileInfo(source).fileName();
    if (const Result<void, FileSystemError> copied = FileTransfer::copyFileInto(source, made.value(), name); !copied)
        return Staged::failure(copied.error());
    return Staged::success(made.value().pathOf(name));
}

Result<std::optional<OwnFolder>, QString> ShareStaging::openItemFolder(const QString& name) const
{
    if (!m_folder)
        return Result<std::optional<OwnFolder>, QString>::success(std::nullopt);
    return m_folder->openFolder(name);
}

Result<void, FileSystemError> ShareStaging::moveToExchangeFolder(int position, const OwnFolder& itemFolder,
                                                                 const QString& name, const OwnFolder& exchangeFolder,
                                                                 const UniqueNamesGenerator& names) const
{
    const Result<void, FileSystemError> moved =
        FileTransfer::moveFileBetween(itemFolder, name, exchangeFolder, fittingUniqueName(name, names));
    // Noted only after the move has succeeded. Were it noted first, a run ending in between would
    // leave a staged copy that the next start skips as taken and removes with the folder.
    if (moved && m_folder) {
        // Appending keeps the earlier positions. O_NOFOLLOW refuses a link, and O_NONBLOCK keeps a
        // pipe in the list's place from holding up the open.
        const int taken = ::openat(m_folder->descriptor(), QFile::encodeName(takenFileName).constData(),
                                   O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
        struct stat status {};
        // Checked on the open descriptor, so what is written to is the very item that was found
        // regular.
        if (taken >= 0 && ::fstat(taken, &status) == 0 && S_ISREG(status.st_mode)) {
            // The newline marks a line as whole; takenPositions() drops what comes after the last
            // one.
            const QByteArray line = QByteArray::number(position) + '\n';
            [[maybe_unused]] const ssize_t written = ::write(taken, line.constData(), size_t(line.size()));
        }
        if (taken >= 0)
            ::close(taken);
    }
    // A note that failed does not change the answer, since the file is already in the exchange
    // folder.
    return moved;
}

Result<QStringList, QString> ShareStaging::requestFiles() const
{
    using Files = Result<QStringList, QString>;
    if (!m_folder)
        return Files::success({});
    const StoreFileReading reading = readStoreFileAt(m_folder->descriptor(), requestFileName, largestList);
    if (reading.failure)
        return Files::failure(OwnFolder::refusalAt(m_folder->pathOf(requestFileName), *reading.failure));
    QStringList files;
    // Content that is no JSON array gives an empty list. An entry that is no string becomes an
    // empty one instead of being left out, so later positions don't shift.
    for (const QJsonValue& file : QJsonDocument::fromJson(reading.content).array())
        files.append(file.toString());
    return Files::success(files);
}

Result<QSet<int>, QString> ShareStaging::takenPositions() const
{
    using Positions = Result<QSet<int>, QString>;
    QSet<int> positions;
    if (!m_folder)
        return Positions::success(positions);
    const StoreFileReading reading = readStoreFileAt(m_folder->descriptor(), takenFileName, largestList);
    if (reading.failure)
        return Positions::failure(OwnFolder::refusalAt(m_folder->pathOf(takenFileName), *reading.failure));
    // "0\n2\n1" splits into 0, 2 and 1, and the 1 is dropped, as it may be the start of 12;
    // positions 0 and 2 remain. Empty content still gives one piece, so there is one to remove.
    QByteArrayList lines = reading.content.split('\n');
    // The last piece is empty, or a line the program's end cut short.
    lines.removeLast();
    for (const QByteArray& line : std::as_const(lines)) {
        bool isNumber = false;
        const int position = line.toInt(&isNumber);
        if (isNumber)
            positions.insert(position);
    }
    return Positions::success(positions);
}

// The left-over intake asks this so as not to report a refused list twice: reading the list
// already gives the reason.
bool ShareStaging::isListName(const QString& name)
{
    return name == requestFileName || name == takenFileName;
}

bool ShareStaging::remove()
{
    // Only the holder of the lock may remove; a second call ends here too, since the first lets
    // the lock go.
    if (!m_lock.isHeld() || !m_root)
        return false;
    m_folder.reset();
    // A folder that was not there counts as gone, which lets a lone lock be cleared.
    const bool folderGone = m_root->removeFolder(m_name) || !m_root->statusOf(m_name);
    // The lock file goes last and while still held; if the folder stays, so does its lock file.
    if (folderGone)
        m_root->removeFile(m_name + lockSuffix);
    // Let go even when the folder stays, so that a later takeOver() can try again.
    m_lock = FileLock();
    return folderGone;
}

} // namespace orvel
