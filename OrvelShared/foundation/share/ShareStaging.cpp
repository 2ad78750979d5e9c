#include "OrvelShared/foundation/share/ShareStaging.h"

#include "OrvelShared/foundation/files/AtomicFile.h"
#include "OrvelShared/foundation/files/FileTransfer.h"
#include "Platform/core/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QUrl>
#include <QUuid>

namespace orvel {

namespace {

const QString requestFileName = QStringLiteral("request");
const QString takenFileName = QStringLiteral("taken");

} // namespace

QString ShareStaging::root()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty())
        return {};
    return cache + QStringLiteral("/orvel/share");
}

ShareStaging::ShareStaging() : m_root(root()), m_name(QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

std::optional<ShareStaging> ShareStaging::takeOver(const QString& name)
{
    ShareStaging left(name);
    left.m_root = root();
    if (left.m_root.isEmpty())
        return std::nullopt;
    left.m_lock = FileLock(left.lockPath(), FileLock::Opening::creatingFile);
    if (!left.m_lock.isHeld())
        return std::nullopt;
    return left;
}

bool ShareStaging::begin(const QStringList& requestFiles)
{
    if (m_root.isEmpty() || !PrivateFolder::make(m_root))
        return false;
    // Held before the folder is there, so that no start takes the folder for a left one.
    m_lock = FileLock(lockPath(), FileLock::Opening::creatingFile);
    if (!m_lock.isHeld())
        return false;
    if (!PrivateFolder::make(folder())) {
        remove();
        return false;
    }
    QJsonArray files;
    for (const QString& file : requestFiles)
        files.append(file);
    // Without it a later start still takes in what was staged; it only can't name the rest.
    AtomicFile(folder() + QLatin1Char('/') + requestFileName).write(QJsonDocument(files).toJson(QJsonDocument::Compact));
    return true;
}

QString ShareStaging::folder() const
{
    return m_root + QLatin1Char('/') + m_name;
}

QString ShareStaging::itemFolder(int position) const
{
    return folder() + QLatin1Char('/') + QString::number(position);
}

QString ShareStaging::lockPath() const
{
    return m_root + QLatin1Char('/') + m_name + lockSuffix;
}

Result<void, FileSystemError> ShareStaging::moveToExchangeFolder(int position, const QString& stagedFile,
                                                                 const QString& exchangeFolder,
                                                                 const UniqueNamesGenerator& names) const
{
    const QString destination = exchangeFolder + QLatin1Char('/')
        + names.uniqueLastPathComponentName(QUrl::fromLocalFile(stagedFile));
    const Result<void, FileSystemError> moved = FileTransfer::moveItem(stagedFile, destination);
    if (moved) {
        QFile taken(folder() + QLatin1Char('/') + takenFileName);
        if (taken.open(QIODevice::WriteOnly | QIODevice::Append))
            taken.write(QByteArray::number(position) + '\n');
    }
    return moved;
}

QStringList ShareStaging::requestFiles() const
{
    const AtomicFile::Reading reading = AtomicFile(folder() + QLatin1Char('/') + requestFileName).read();
    QStringList files;
    for (const QJsonValue& file : QJsonDocument::fromJson(reading.content).array())
        files.append(file.toString());
    return files;
}

QSet<int> ShareStaging::takenPositions() const
{
    QFile taken(folder() + QLatin1Char('/') + takenFileName);
    QSet<int> positions;
    if (!taken.open(QIODevice::ReadOnly))
        return positions;
    QByteArrayList lines = taken.readAll().split('\n');
    // The last piece is empty, or a line the program's end cut short.
    lines.removeLast();
    for (const QByteArray& line : std::as_const(lines)) {
        bool isNumber = false;
        const int position = line.toInt(&isNumber);
        if (isNumber)
            positions.insert(position);
    }
    return positions;
}

void ShareStaging::remove()
{
    if (!m_lock.isHeld())
        return;
    QDir(folder()).removeRecursively();
    QFile::remove(lockPath());
    m_lock = FileLock();
}

} // namespace orvel
