#pragma once

#include "OrvelShared/foundation/captures/UniqueNamesGenerator.h"
#include "OrvelShared/foundation/files/FileSystemError.h"
#include "Platform/core/FileLock.h"
#include "Platform/core/Result.h"

#include <QSet>
#include <QString>
#include <QStringList>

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
// start tells which of them never got there.
class ShareStaging {
public:
    // The folder of all staging folders; empty without a cache folder.
    static QString root();
    // What the lock beside a staging folder adds to the folder's name.
    static constexpr QLatin1StringView lockSuffix{".lock"};

    // A staging folder under a new name, not made yet.
    ShareStaging();
    // The left-over folder of the name, when no running program holds it.
    static std::optional<ShareStaging> takeOver(const QString& name);

    ShareStaging(ShareStaging&&) noexcept = default;
    ShareStaging& operator=(ShareStaging&&) noexcept = default;

    // Takes the lock, makes the folder (the user's alone) and notes the
    // request's files, an empty entry where a position carries no file.
    // False without a cache folder or when the lock or folder can't be made.
    bool begin(const QStringList& requestFiles);
    bool isBegun() const { return m_lock.isHeld(); }

    QString folder() const;
    QString itemFolder(int position) const;

    // Moves the staged file of the position into the exchange folder under a
    // unique name, never over a file there, and notes the position taken.
    Result<void, FileSystemError> moveToExchangeFolder(int position, const QString& stagedFile,
                                                       const QString& exchangeFolder,
                                                       const UniqueNamesGenerator& names) const;

    // What the folder says of its request.
    QStringList requestFiles() const;
    QSet<int> takenPositions() const;

    // Removes the folder, then its lock.
    void remove();

private:
    explicit ShareStaging(QString name) : m_name(std::move(name)) {}
    QString lockPath() const;

    QString m_root;
    QString m_name;
    FileLock m_lock;
};

} // namespace orvel
