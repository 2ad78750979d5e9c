#pragma once

#include "OrvelShared/foundation/files/FileSystemError.h"
#include "Platform/core/Result.h"

#include <QSet>
#include <QUrl>

#include <atomic>
#include <functional>
#include <thread>

namespace orvel {

// Watches the entries of one folder (not of its subfolders) with inotify and
// reports what entered and what left it. Hidden entries (names starting with a
// dot, such as files still being written under a staging name) are never
// reported, nor are files without an entry in the folder (unnamed temporary
// files, files removed while still open). Reports come on the watcher's own thread; a burst of changes is
// gathered into one report.
class DirectoryWatcher {
public:
    // What changed since the previous report. An entry that came and went
    // within one report is reported by its last change only, so no URL is in
    // both sets.
    struct ChangeSet {
        QSet<QUrl> added;
        QSet<QUrl> removed;
    };
    using ChangesHandler = std::function<void(const ChangeSet&)>;
    // Changes were lost (the kernel's queue overflowed) or the folder itself
    // was removed or moved: only a new listing tells what the folder holds.
    // Watching ends after the folder went away.
    using RescanHandler = std::function<void()>;

    DirectoryWatcher(QUrl folder, ChangesHandler onChanges, RescanHandler onRescanNeeded);
    ~DirectoryWatcher();

    DirectoryWatcher(const DirectoryWatcher&) = delete;
    DirectoryWatcher& operator=(const DirectoryWatcher&) = delete;

    const QUrl& folder() const { return m_folder; }
    // Whether the folder went away (removed, or renamed away), which ended
    // the watching: a folder at its path later is another one, to be
    // watched anew.
    bool folderWentAway() const { return m_folderWentAway; }

    // Starts watching; fails when the folder can't be watched.
    Result<void, FileSystemError> start();
    // Stops watching and waits until no handler runs any more.
    void stop();

private:
    void run();
    // Reads the pending events into the change set; false when the folder went away.
    bool readEvents(ChangeSet& changes, bool& overflowed);

    const QUrl m_folder;
    const ChangesHandler m_onChanges;
    const RescanHandler m_onRescanNeeded;
    int m_inotify = -1;
    int m_wakeUp = -1;
    std::thread m_thread;
    std::atomic<bool> m_folderWentAway = false;
};

} // namespace orvel
