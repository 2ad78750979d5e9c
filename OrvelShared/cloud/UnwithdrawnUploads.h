#pragma once

#include "OrvelShared/foundation/files/AtomicFile.h"
#include "OrvelShared/foundation/logging/LogService.h"

#include "Platform/dispatch/SerialQueue.h"

#include <QList>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace orvel {

// The files on the cloud service, by their names there, whose withdrawal was
// asked for but not seen answered, each with the account whose upload left
// it: a compact JSON array of {"key": <name>, "account": <fingerprint>} in a
// file of its own (with "told": true once a start's retry did not take it
// back and said so, and "failedRetries": <count> once the service refused
// it), so that a later run can ask again. The account is told by
// a fingerprint of its key (APIService::account()), never the key itself.
// Without a file it remembers for this run only. The file is read at the
// first use. What is remembered is written at once, before the withdrawal
// goes; what is forgotten, as answers come, is written later on a queue of
// its own, all the answers that came meanwhile in one write, or, while the
// writes are held (a start's retry of the whole list), in one write once
// they are let go. Any thread, so the caller keeps it off the main thread.
class UnwithdrawnUploads {
public:
    // The file's path, or none when there is no place for it.
    using FilePath = std::function<std::optional<QString>()>;
    // Told once, at the first write that fails, why: what cannot be taken
    // back from now on is not kept for a later start.
    using NotKept = std::function<void(const QString& failure)>;

    struct Entry {
        QString remoteName;
        // Empty for a name an earlier version listed without its account:
        // any account may ask for it.
        QString account;
        // The signed-in starts whose retry the service refused.
        int failedRetries = 0;
        // A start's retry did not take it back, and told the user.
        bool told = false;

        bool operator==(const Entry&) const = default;
    };

    explicit UnwithdrawnUploads(FilePath filePath = {}, std::shared_ptr<LogService> log = {}, NotKept notKept = {});

    // "unwithdrawn_uploads.json" in the internal folder; none when that
    // folder cannot be had.
    static std::optional<QString> internalFilePath();

    void remember(const QStringList& remoteNames, const QString& account);
    // Strikes the name off for the account, and off the entries of no account.
    void forget(const QString& remoteName, const QString& account);
    // The names the account may ask for: its own and those of no account.
    QStringList remoteNames(const QString& account);
    // The same with their records, one for each name.
    QList<Entry> entries(const QString& account);
    // A start's retry did not take the name back for the account, and told
    // so; refused when the service said no, which counts towards giving up.
    void noteFailedRetry(const QString& remoteName, const QString& account, bool refused);
    // Changes wait in memory until the last copy of what this returns goes,
    // and are then written at once; flush() writes them before.
    std::shared_ptr<void> holdWrites();
    QList<Entry> entries();
    // Returns once every change so far is in the file.
    void flush();
    // Whether the file holds the list for a later run: there is one, and its
    // last write did not fail (a full disk, say).
    bool keptForLater();

    static QByteArray encode(const QList<Entry>& entries);
    // None when the content is no such list.
    static std::optional<QList<Entry>> decode(const QByteArray& content);

private:
    static bool belongsTo(const Entry& entry, const QString& account)
    {
        return entry.account.isEmpty() || entry.account == account;
    }
    // With the lock held.
    void load();
    // Takes the content under the lock and writes it.
    void save();
    void saveLater();

    FilePath m_filePath;
    const std::shared_ptr<LogService> m_log;
    NotKept m_notKept;
    std::mutex m_mutex;
    bool m_loaded = false;
    std::optional<AtomicFile> m_file;
    QList<Entry> m_entries;
    bool m_lastWriteFailed = false;
    int m_writeHolds = 0;
    bool m_changedWhileHeld = false;
    // A write is queued that has not taken its content yet.
    std::atomic<bool> m_writeWaiting = false;
    // Writes one at a time, in order; a remembering write and a queued one
    // never interleave.
    std::mutex m_writeMutex;
    // Last: its work uses the members above and runs out before they go.
    SerialQueue m_queue{QStringLiteral("com.orvel.UnwithdrawnUploadsQueue"), SerialQueue::EndingIdleThread{}};
};

} // namespace orvel
