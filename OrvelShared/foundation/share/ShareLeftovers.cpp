#include "OrvelShared/foundation/share/ShareLeftovers.h"

#include "OrvelShared/foundation/extensions/StandardOutput.h"
#include "OrvelShared/foundation/share/ShareStaging.h"
#include "Platform/core/PrivateFolder.h"

#include <QDir>
#include <QFileInfo>

namespace orvel {

namespace {

// The complete copy staged in the item's folder; none when its copy was cut
// short (only a hidden part, or nothing, is there).
QString stagedFile(const QString& itemFolder)
{
    const QFileInfoList files = QDir(itemFolder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
    return files.isEmpty() ? QString() : files.constFirst().absoluteFilePath();
}

// The files of the left-over request that reached neither the exchange
// folder nor its staging folder; the folder goes unless a staged copy stays.
QStringList takeInLeftOver(ShareStaging& left, const QString& exchangeFolder, const UniqueNamesGenerator& names)
{
    QSet<int> taken = left.takenPositions();
    bool copyStays = false;
    const QStringList items = QDir(left.folder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& item : items) {
        bool isPosition = false;
        const int position = item.toInt(&isPosition);
        if (!isPosition || taken.contains(position))
            continue;
        const QString staged = stagedFile(left.itemFolder(position));
        if (staged.isEmpty())
            continue;
        if (const Result<void, FileSystemError> moved = left.moveToExchangeFolder(position, staged, exchangeFolder, names); !moved) {
            printLine(QStringLiteral("Share extension: ") + moved.error().localizedDescription());
            copyStays = true;
        }
        // In the inbox, or still staged for the next start: not lost.
        taken.insert(position);
    }
    QStringList notTakenIn;
    const QStringList files = left.requestFiles();
    for (int position = 0; position < files.size(); ++position) {
        if (!files.at(position).isEmpty() && !taken.contains(position))
            notTakenIn.append(files.at(position));
    }
    if (!copyStays)
        left.remove();
    return notTakenIn;
}

} // namespace

QStringList ShareLeftovers::takeIn(const QString& exchangeFolder, const UniqueNamesGenerator& names)
{
    const QString root = ShareStaging::root();
    if (root.isEmpty() || !QFileInfo::exists(root))
        return {};
    PrivateFolder::make(exchangeFolder);
    QStringList notTakenIn;
    const QDir rootFolder(root);
    for (const QString& name : rootFolder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (std::optional<ShareStaging> left = ShareStaging::takeOver(name))
            notTakenIn += takeInLeftOver(*left, exchangeFolder, names);
    }
    // Locks whose folder went, left by a run that ended between the two removals.
    const QString lockSuffix = ShareStaging::lockSuffix.toString();
    for (const QString& lock : rootFolder.entryList({QLatin1Char('*') + lockSuffix}, QDir::Files | QDir::Hidden)) {
        const QString name = lock.chopped(lockSuffix.size());
        if (rootFolder.exists(name))
            continue;
        if (std::optional<ShareStaging> left = ShareStaging::takeOver(name))
            left->remove();
    }
    return notTakenIn;
}

} // namespace orvel
