/*
 * Keeps a list of remote names with their accounts, a count of refused retries and a told mark,
 * and mirrors it to a JSON file. The first use reads the file through load(); later calls work on
 * the list in memory under m_mutex. Each write replaces the content with the whole list:
 * remember() writes before it returns, while forget() and noteFailedRetry() leave it to m_queue
 * through saveLater(). holdWrites() gathers such later writes into one. When the file can be
 * neither read nor set aside, the list lives on in memory only and the file stays untouched.
 */
#include "OrvelShared/cloud/UnwithdrawnUploads.h"

#include "OrvelShared/foundation/files/DirectoriesManager.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>

namespace orvel {

namespace {

// decode() looks these names up, while encode() spells them out in its own literals, so both have
// to change together.
const QString keyMember = QStringLiteral("key");
const QString accountMember = QStringLiteral("account");
const QString failedRetriesMember = QStringLiteral("failedRetries");
const QString toldMember = QStringLiteral("told");

// The text as a JSON string, quotes included.
void appendJsonString(QByteArray& json, const QString& text)
{
    json += '"';
    // Goes byte by byte through the UTF-8 form; bytes of multi-byte characters match no special
    // case and pass unchanged.
    for (const char character : text.toUtf8()) {
        if (character == '"' || character == '\\') {
            json += '\\';
            json += character;
        } else if (static_cast<unsigned char>(character) < 0x20) {
            json += QByteArray("\\u00") + QByteArray::number(static_cast<unsigned char>(character), 16).rightJustified(2, '0');
        } else {
            json += character;
        }
    }
    json += '"';
}

} // namespace

UnwithdrawnUploads::UnwithdrawnUploads(FilePath filePath, std::shared_ptr<LogService> log, NotKept notKept)
    : m_filePath(std::move(filePath)), m_log(std::move(log)), m_notKept(std::move(notKept))
{
}

std::optional<QString> UnwithdrawnUploads::internalFilePath()
{
    // Not through the service container: an upload may end as the services go.
    const DirectoriesService::FolderResult folder = DirectoriesManager().orvelInternalDirectory();
    if (!folder)
        return std::nullopt;
    return QDir(folder.value().toLocalFile()).filePath(QStringLiteral("unwithdrawn_uploads.json"));
}

void UnwithdrawnUploads::remember(const QStringList& remoteNames, const QString& account)
{
    {
        const std::lock_guard lock(m_mutex);
        load();
        bool added = false;
        for (const QString& remoteName : remoteNames) {
            // Listed means this name under exactly this account; the same name under another
            // account gets an entry of its own.
            const bool listed = std::any_of(m_entries.cbegin(), m_entries.cend(), [&](const Entry& entry) {
                return entry.remoteName == remoteName && entry.account == account;
            });
            if (listed)
                continue;
            m_entries.append(Entry{remoteName, account});
            added = true;
        }
        // Names that are all listed already cost no write.
        if (!added)
            return;
    }
    // Before the withdrawal goes: a run that ends before its answer leaves it
    // for the next.
    save();
}

void UnwithdrawnUploads::forget(const QString& remoteName, const QString& account)
{
    {
        const std::lock_guard lock(m_mutex);
        load();
        // Takes out all matching entries, since one name may be listed more than once.
        const qsizetype removed = m_entries.removeIf(
            [&](const Entry& entry) { return entry.remoteName == remoteName && belongsTo(entry, account); });
        if (removed == 0)
            return;
    }
    saveLater();
}

QStringList UnwithdrawnUploads::remoteNames(const QString& account)
{
    QStringList remoteNames;
    for (const Entry& entry : entries(account))
        remoteNames.append(entry.remoteName);
    return remoteNames;
}

QList<UnwithdrawnUploads::Entry> UnwithdrawnUploads::entries(const QString& account)
{
    const std::lock_guard lock(m_mutex);
    load();
    QList<Entry> entries;
    QSet<QString> seen;
    for (const Entry& entry : std::as_const(m_entries)) {
        // The first entry of a name wins, so a caller sees a name once even when several of its
        // entries belong to the account.
        if (!belongsTo(entry, account) || seen.contains(entry.remoteName))
            continue;
        seen.insert(entry.remoteName);
        entries.append(entry);
    }
    return entries;
}

void UnwithdrawnUploads::noteFailedRetry(const QString& remoteName, const QString& account, bool refused)
{
    {
        const std::lock_guard lock(m_mutex);
        load();
        bool noted = false;
        // No stop at the first match: entries() may hide further ones of the same name, and they
        // have to stay in step.
        for (Entry& entry : m_entries) {
            if (entry.remoteName == remoteName && belongsTo(entry, account)) {
                // Only a refusal raises the count, whereas the told mark is set by any failed
                // retry.
                entry.failedRetries += refused ? 1 : 0;
                entry.told = true;
                noted = true;
            }
        }
        if (!noted)
            return;
    }
    saveLater();
}

std::shared_ptr<void> UnwithdrawnUploads::holdWrites()
{
    {
        const std::lock_guard lock(m_mutex);
        // Counted, so holds may overlap. A write already queued still goes; only changes that ask
        // for one from now on are held back.
        ++m_writeHolds;
    }
    // A shared pointer runs its deleter even for a null pointer, so the last copy to go ends the
    // hold. The deleter uses this object, which must outlive it.
    return std::shared_ptr<void>(nullptr, [this](void*) {
        bool changed;
        {
            const std::lock_guard lock(m_mutex);
            // The count drops at each release, but the flag is taken only at zero: with two holds,
            // the first release goes from 2 to 1 and leaves the change to the second.
            changed = --m_writeHolds == 0 && std::exchange(m_changedWhileHeld, false);
        }
        if (changed)
            saveLater();
    });
}

QList<UnwithdrawnUploads::Entry> UnwithdrawnUploads::entries()
{
    const std::lock_guard lock(m_mutex);
    load();
    return m_entries;
}

void UnwithdrawnUploads::flush()
{
    bool held;
    {
        const std::lock_guard lock(m_mutex);
        // Taking the flag writes the held changes now, even under a hold, and spares its release a
        // second write unless more changes come.
        held = std::exchange(m_changedWhileHeld, false);
    }
    if (held)
        save();
    // Waits for the queue to run an empty job; with jobs run in order, a write queued earlier has
    // ended by then.
    m_queue.sync([] {});
}

bool UnwithdrawnUploads::keptForLater()
{
    const std::lock_guard lock(m_mutex);
    load();
    // Speaks of the last finished write: a change still waiting for its own does not show here.
    return m_file && !m_lastWriteFailed;
}

QByteArray UnwithdrawnUploads::encode(const QList<Entry>& entries)
{
    // Written out directly: a long list costs its text and no document of it.
    QByteArray json;
    // An estimate of 90 bytes an entry plus the two brackets; longer entries just make the array
    // grow.
    json.reserve(entries.size() * 90 + 2);
    json += '[';
    for (const Entry& entry : entries) {
        // More than the opening bracket means that an entry came before.
        if (json.size() > 1)
            json += ',';
        json += "{\"key\":";
        appendJsonString(json, entry.remoteName);
        // Members with nothing to tell are left out and read back as empty, 0 or false. A name
        // "a.png" without account, refused twice, gives
        // {"key":"a.png","failedRetries":2,"told":true}.
        if (!entry.account.isEmpty()) {
            json += ",\"account\":";
            appendJsonString(json, entry.account);
        }
        if (entry.failedRetries > 0)
            json += ",\"failedRetries\":" + QByteArray::number(entry.failedRetries);
        if (entry.told)
            json += ",\"told\":true";
        json += '}';
    }
    json += ']';
    return json;
}

std::optional<QList<UnwithdrawnUploads::Entry>> UnwithdrawnUploads::decode(const QByteArray& content)
{
    const QJsonDocument document = QJsonDocument::fromJson(content);
    if (!document.isArray())
        return std::nullopt;
    QList<Entry> entries;
    for (const QJsonValue& record : document.array()) {
        // A record that is no object becomes an empty one here and then fails for want of a key.
        const QJsonObject object = record.toObject();
        const QJsonValue remoteName = object.value(keyMember);
        const QJsonValue account = object.value(accountMember);
        const QJsonValue failedRetries = object.value(failedRetriesMember);
        const QJsonValue told = object.value(toldMember);
        // One bad record refuses the whole list, so that a later save cannot silently drop it.
        // toInt(-1) gives -1 for a fraction such as 1.5, which is refused like a negative count.
        if (!remoteName.isString() || remoteName.toString().isEmpty() || !(account.isUndefined() || account.isString())
            || !(failedRetries.isUndefined() || (failedRetries.isDouble() && failedRetries.toInt(-1) >= 0))
            || !(told.isUndefined() || told.isBool()))
            return std::nullopt;
        // A count that an earlier version kept was told with its first failure.
        entries.append({remoteName.toString(), account.toString(), failedRetries.toInt(), told.toBool() || failedRetries.toInt() > 0});
    }
    return entries;
}

void UnwithdrawnUploads::load()
{
    // The flag is set before the attempt, so a failed load is not repeated. Callers hold m_mutex.
    if (std::exchange(m_loaded, true))
        return;
    if (const std::optional<QString> path = m_filePath ? m_filePath() : std::nullopt)
        m_file.emplace(*path);
    if (!m_file)
        return;
    const AtomicFile::Reading reading = m_file->read();
    // A file that does not exist yet is no failure: m_file stays, and the first save writes to it.
    if (!reading.exists)
        return;
    if (reading.failure) {
        if (m_log)
            m_log->error(ErrorValue(QStringLiteral("The list of unwithdrawn uploads %1 cannot be read (%2); it is left unchanged")
                                        .arg(m_file->path(), *reading.failure)),
                         {}, true, false);
        // Without m_file, save() returns before writing, which is what leaves the unreadable file
        // unchanged.
        m_file.reset();
        return;
    }
    if (std::optional<QList<Entry>> entries = decode(reading.content)) {
        m_entries = std::move(*entries);
        return;
    }
    // Never replaced unread: what it held stays beside it.
    if (!m_log || !m_file->setAside(QStringLiteral("The list of unwithdrawn uploads %1 is no such list").arg(m_file->path()), *m_log))
        m_file.reset();
}

void UnwithdrawnUploads::save()
{
    // One write at a time, each with the content of its moment: the last
    // write holds the last change.
    const std::lock_guard writing(m_writeMutex);
    QByteArray content;
    const AtomicFile* file;
    {
        const std::lock_guard lock(m_mutex);
        // Cleared under the same lock as the copy: a change made before it is in this content, and
        // one made after it finds the flag down and queues its own write.
        m_writeWaiting = false;
        if (!m_file)
            return;
        // Used below without the lock. load() sets or drops m_file once, before there is a change
        // to save, so the pointer holds.
        file = &*m_file;
        content = encode(m_entries);
    }
    // Written outside m_mutex, so the list can be read and changed meanwhile.
    const Result<void, QString> written = file->write(content);
    NotKept notKept;
    {
        const std::lock_guard lock(m_mutex);
        m_lastWriteFailed = !written;
        // Taken out at the first failed write, so the callback is called once at most, however
        // many writes fail.
        if (!written)
            notKept = std::exchange(m_notKept, {});
    }
    if (!written && m_log)
        m_log->error(ErrorValue(written.error()),
                     {{QStringLiteral("message"), QStringLiteral("The list of unwithdrawn uploads could not be written")}}, true, false);
    // Called without m_mutex but still under m_writeMutex, so the callback must not save the list
    // again on this thread.
    if (notKept)
        notKept(written.error());
}

void UnwithdrawnUploads::saveLater()
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_writeHolds > 0) {
            // The release of the last hold, or flush(), picks this up.
            m_changedWhileHeld = true;
            return;
        }
    }
    // Answers that come while a write waits are in it: one write waits at a time.
    if (m_writeWaiting.exchange(true))
        return;
    m_queue.async([this] { save(); });
}

} // namespace orvel
