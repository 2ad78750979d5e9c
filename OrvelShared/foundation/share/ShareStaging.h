#pragma once

#include "OrvelShared/foundation/captures/UniqueNamesGenerator.h"
#include "OrvelShared/foundation/files/FileSystemError.h"
#include "OrvelShared/foundation/files/OwnFolder.h"
#include "Platform/core/FileLock.h"
#include "Platform/core/Result.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace orvel {

// The folder where the files of one share request wait, staged, on their way
// to the exchange folder: <cache>/orvel/share/<name>/, each file in a
// subfolder named by its position in the request. Beside it a lock
// (<name>.lock) says that a running program works on it: taken before the
// folder is made and let go by the system however the program ends, so a
// folder whose lock nobody holds was left by a run that ended first. The
// folder also keeps the request's files ("request", one path a line) and the
// positions that reached the exchange folder ("taken"), from which a later
// start tells which of them never got there. All of it is Orvel's own and
// reached only through the open staging folders (see OwnFolder): a link, a
// pipe or a device found there is never followed, read or removed.
class ShareStaging {
public:
    // The path of the folder of all staging folders; empty without a cache folder.
    static QString root();
    // That folder, opened; none when it (or the cache folder) is not there.
    static Result<std::optional<OwnFolder>, QString> openRoot();
    // What the lock beside a staging folder adds to the folder's name.
    static constexpr QLatin1StringView lockSuffix{".lock"};

    // A staging folder under a new name, not made yet.
    ShareStaging();
    // The left-over folder of the name in the root when no running program
    // holds it; none while one does; the reason when its lock or the folder
    // is no own one of Orvel's (a link, a pipe), which is then left alone.
    static Result<std::optional<ShareStaging>, QString> takeOver(const std::shared_ptr<const OwnFolder>& root,
                                                                 const QString& name);

    ShareStaging(ShareStaging&&) noexcept = default;
    ShareStaging& operator=(ShareStaging&&) noexcept = default;

    // Takes the lock, makes the folder (the user's alone) and notes the
    // request's files, an empty entry where a position carries no file; the
    // reason when there is no cache folder or the lock or folder can't be made.
    Result<void, QString> begin(const QStringList& requestFiles);
    bool isBegun() const { return m_lock.isHeld(); }

    QString folder() const;
    QString itemFolder(int position) const;
    // Copies the user's file into the item's folder of the position, made
    // for it, through the folder held open; the staged copy's path, or why
    // there is none.
    Result<QString, FileSystemError> stageCopy(int position, const QString& source) const;
    // The item's folder, open; none when missing; the reason when it is no own folder.
    Result<std::optional<OwnFolder>, QString> openItemFolder(const QString& name) const;

    // Moves the staged file of that name in the position's open item folder
    // into the open exchange folder under a unique name that the file system
    // can hold, never over a file there, through the folders' descriptors
    // (see FileTransfer::moveFileBetween), and notes the position taken.
    Result<void, FileSystemError> moveToExchangeFolder(int position, const OwnFolder& itemFolder, const QString& name,
                                                       const OwnFolder& exchangeFolder,
                                                       const UniqueNamesGenerator& names) const;

    // What the folder says of its request: the files (none when it keeps no
    // list) and the positions taken; the reason when the list is no file of
    // Orvel's own, which is then not read.
    Result<QStringList, QString> requestFiles() const;
    Result<QSet<int>, QString> takenPositions() const;

    // The names of the items in the folder.
    QStringList names() const { return m_folder ? m_folder->names() : QStringList(); }
    // Why the item of that name in the folder is no file of Orvel's own (see OwnFolder).
    std::optional<QString> refusalOfFile(const QString& name) const
    {
        return m_folder ? m_folder->refusalOfFile(name) : std::nullopt;
    }
    // Whether the name in the folder is one of its own lists.
    static bool isListName(const QString& name);

    // Removes the folder with what is Orvel's in it, then its lock; a link or
    // a pipe found inside stays, and the folder and lock with it. Whether all went.
    bool remove();

private:
    explicit ShareStaging(QString name) : m_name(std::move(name)) {}

    std::shared_ptr<const OwnFolder> m_root;
    std::optional<OwnFolder> m_folder;
    QString m_name;
    FileLock m_lock;
};

} // namespace orvel
