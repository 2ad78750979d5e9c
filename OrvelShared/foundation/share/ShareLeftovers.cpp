#include "OrvelShared/foundation/share/ShareLeftovers.h"

#include "OrvelShared/foundation/extensions/StandardOutput.h"
#include "OrvelShared/foundation/files/OwnFolder.h"
#include "OrvelShared/foundation/share/ShareStaging.h"
#include "Platform/core/StoreFile.h"

namespace orvel {

namespace {

const QString leftoversLinePrefix = QStringLiteral("Share extension: ");

QString quotedRefusal(const QString& path, const QString& reason)
{
    return QStringLiteral("\"%1\": %2").arg(path, reason);
}

// Why an item where only staging folders and their locks belong is left alone.
QString strayItem(mode_t mode)
{
    if (S_ISLNK(mode))
        return QStringLiteral("it is a link, which Orvel does not follow");
    return notARegularFile(mode).value_or(QStringLiteral("Orvel did not put it there"));
}

// A left-over staging folder being taken in, and what was found in it.
class LeftOverIntake {
public:
    LeftOverIntake(ShareStaging& left, const OwnFolder& exchangeFolder, const UniqueNamesGenerator& names,
                   QStringList& leftAlone)
        : m_left(left), m_exchangeFolder(exchangeFolder), m_names(names), m_leftAlone(leftAlone)
    {
    }

    // The files of the request that reached neither the exchange folder nor
    // the staging folder; the folder goes unless something in it stays.
    QStringList takeIn()
    {
        const Result<QSet<int>, QString> taken = m_left.takenPositions();
        // Which of its files got there can't be told without the list: none is named.
        bool canName = bool(taken);
        if (!taken)
            refuse(taken.error());
        QSet<int> reached = taken ? taken.value() : QSet<int>();
        for (const QString& item : m_left.names()) {
            bool isPosition = false;
            const int position = item.toInt(&isPosition);
            // Its lists are read as such; any other file of its own (a list's
            // write cut short) goes with the folder.
            if (!isPosition) {
                if (std::optional<QString> refused = m_left.refusalOfFile(item); refused && !ShareStaging::isListName(item))
                    refuse(quotedRefusal(m_left.folder() + QLatin1Char('/') + item, *refused));
                continue;
            }
            if (!reached.contains(position) && takeInItem(item, position))
                reached.insert(position);
        }
        const Result<QStringList, QString> files = m_left.requestFiles();
        if (!files) {
            refuse(files.error());
            canName = false;
        }
        QStringList notTakenIn;
        for (int position = 0; canName && position < files.value().size(); ++position) {
            if (!files.value().at(position).isEmpty() && !reached.contains(position))
                notTakenIn.append(files.value().at(position));
        }
        if (!m_somethingStays)
            m_left.remove();
        return notTakenIn;
    }

private:
    // Moves the item's whole staged copy into the exchange folder; whether it
    // is there, still staged for the next start (not lost), or left alone
    // and said. A copy cut short is a hidden part, or nothing.
    bool takeInItem(const QString& item, int position)
    {
        const Result<std::optional<OwnFolder>, QString> opened = m_left.openItemFolder(item);
        if (!opened) {
            refuse(opened.error());
            return true;
        }
        if (!opened.value())
            return false;
        const OwnFolder& itemFolder = *opened.value();
        bool refusedAny = false;
        bool staged = false;
        for (const QString& name : itemFolder.names()) {
            if (const std::optional<QString> refused = itemFolder.refusalOfFile(name)) {
                refuse(quotedRefusal(itemFolder.pathOf(name), *refused));
                refusedAny = true;
                continue;
            }
            if (name.startsWith(QLatin1Char('.')) || staged)
                continue;
            staged = true;
            const Result<void, FileSystemError> moved =
                m_left.moveToExchangeFolder(position, itemFolder, name, m_exchangeFolder, m_names);
            if (!moved) {
                printLine(leftoversLinePrefix + moved.error().localizedDescription());
                m_somethingStays = true;
            }
        }
        return staged || refusedAny;
    }

    void refuse(const QString& what)
    {
        printLine(leftoversLinePrefix + QStringLiteral("left alone %1").arg(what));
        m_leftAlone.append(what);
        m_somethingStays = true;
    }

    ShareStaging& m_left;
    const OwnFolder& m_exchangeFolder;
    const UniqueNamesGenerator& m_names;
    QStringList& m_leftAlone;
    bool m_somethingStays = false;
};

} // namespace

ShareLeftovers::Report ShareLeftovers::takeIn(const QString& exchangeFolder, const UniqueNamesGenerator& names)
{
    Report report;
    const auto refuse = [&](const QString& what) {
        printLine(leftoversLinePrefix + QStringLiteral("left alone %1").arg(what));
        report.leftAlone.append(what);
    };
    // A link in the inbox's place leads to no inbox of Orvel's: nothing goes
    // there, and only regular files are taken from it.
    const Result<OwnFolder, QString> inbox = OwnFolder::make(exchangeFolder);
    if (!inbox) {
        refuse(inbox.error());
        return report;
    }
    for (const QString& name : inbox.value().names()) {
        if (const std::optional<struct stat> status = inbox.value().statusOf(name); status && !S_ISREG(status->st_mode))
            refuse(quotedRefusal(inbox.value().pathOf(name), strayItem(status->st_mode)));
    }
    Result<std::optional<OwnFolder>, QString> opened = ShareStaging::openRoot();
    if (!opened) {
        refuse(opened.error());
        return report;
    }
    if (!opened.value())
        return report;
    const auto root = std::make_shared<const OwnFolder>(std::move(*std::move(opened).value()));
    const QStringList entries = root->names();
    const QString lockSuffix = ShareStaging::lockSuffix.toString();
    for (const QString& name : entries) {
        const std::optional<struct stat> status = root->statusOf(name);
        if (!status)
            continue;
        const bool isLock = name.endsWith(lockSuffix);
        // A lock whose folder is there is taken with its folder.
        if (isLock && entries.contains(name.chopped(lockSuffix.size())))
            continue;
        if (!isLock && !S_ISDIR(status->st_mode)) {
            refuse(quotedRefusal(root->pathOf(name), strayItem(status->st_mode)));
            continue;
        }
        // A lock whose folder went was left by a run that ended between the two removals.
        const QString folderName = isLock ? name.chopped(lockSuffix.size()) : name;
        Result<std::optional<ShareStaging>, QString> left = ShareStaging::takeOver(root, folderName);
        if (!left) {
            refuse(left.error());
            continue;
        }
        if (!left.value())
            continue;
        std::optional<ShareStaging> leftOver = std::move(left).value();
        ShareStaging& staging = *leftOver;
        if (isLock)
            staging.remove();
        else
            report.notTakenIn += LeftOverIntake(staging, inbox.value(), names, report.leftAlone).takeIn();
    }
    return report;
}

} // namespace orvel
