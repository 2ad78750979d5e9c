/*
 * Turns the inotify events of one folder into change sets, on a thread that start() creates and
 * stop() joins. run() sleeps in poll() on two descriptors, the inotify one and an eventfd through
 * which stop() wakes it, and readEvents() drains what is pending. Both handlers run on that
 * thread, so they must not call stop() or destroy the watcher: a thread can't join itself. When
 * the folder goes away the thread ends by itself, but it stays joinable, so stop() has to come
 * before another start().
 */
#include "app/library/DirectoryWatcher.h"

#include <QDir>
#include <QFile>

#include <QElapsedTimer>

#include <array>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvel {

namespace {

// These two events show that the folder has an entry of that name. IN_CLOSE_WRITE, added below,
// only shows that writing ended, which is why readEvents() tells them apart.
constexpr uint32_t entryNamed = IN_CREATE | IN_MOVED_TO;
constexpr uint32_t entryAdded = entryNamed | IN_CLOSE_WRITE;
constexpr uint32_t entryRemoved = IN_DELETE | IN_MOVED_FROM;
// The kernel sends the last two unasked, so start() requests only the first two.
constexpr uint32_t folderGone = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED;

// A burst of changes is gathered while events keep coming this close together,
// for no longer than the limit, so that a report follows a change quickly.
constexpr int quietMilliseconds = 20;
constexpr qint64 gatheringLimitMilliseconds = 250;

// A finished write names the file's entry, but the file may have none: one
// removed while still open, or an unnamed temporary file (opened with
// O_TMPFILE and later linked under another name), whose events carry a
// made-up "#<inode>" name.
bool hasEntry(const QString& path)
{
    // lstat() doesn't follow links, so a dangling link counts as an entry.
    struct stat status;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

} // namespace

DirectoryWatcher::DirectoryWatcher(QUrl folder, ChangesHandler onChanges, RescanHandler onRescanNeeded)
    : m_folder(std::move(folder)), m_onChanges(std::move(onChanges)), m_onRescanNeeded(std::move(onRescanNeeded))
{
}

DirectoryWatcher::~DirectoryWatcher()
{
    stop();
}

Result<void, FileSystemError> DirectoryWatcher::start()
{
    using VoidResult = Result<void, FileSystemError>;
    if (m_thread.joinable())
        return VoidResult::success();
    const QString path = m_folder.toLocalFile();
    // Non-blocking is required: readEvents() reads until read() fails on an empty queue, and would
    // otherwise hang there.
    m_inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_inotify < 0)
        return VoidResult::failure(FileSystemError::fromErrno(errno, QStringLiteral("Can't watch \"%1\"").arg(path)));
    if (::inotify_add_watch(m_inotify, QFile::encodeName(path).constData(),
                            entryAdded | entryRemoved | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR)
        < 0) {
        // Kept before close(), which may overwrite errno.
        const int reason = errno;
        ::close(std::exchange(m_inotify, -1));
        return VoidResult::failure(FileSystemError::fromErrno(reason, QStringLiteral("Can't watch \"%1\"").arg(path)));
    }
    m_wakeUp = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wakeUp < 0) {
        const int reason = errno;
        ::close(std::exchange(m_inotify, -1));
        return VoidResult::failure(FileSystemError::fromErrno(reason, QStringLiteral("Can't watch \"%1\"").arg(path)));
    }
    m_thread = std::thread([this] { run(); });
    return VoidResult::success();
}

void DirectoryWatcher::stop()
{
    if (m_thread.joinable()) {
        const uint64_t one = 1;
        // Nobody reads the eventfd, so it stays readable: a thread busy in a handler now still
        // finds the signal at its next poll().
        [[maybe_unused]] const ssize_t written = ::write(m_wakeUp, &one, sizeof(one));
        // The descriptors are closed only after the join, since the thread polls them until it
        // ends and a closed number may be reused for another file.
        m_thread.join();
    }
    if (m_inotify >= 0)
        ::close(std::exchange(m_inotify, -1));
    if (m_wakeUp >= 0)
        ::close(std::exchange(m_wakeUp, -1));
}

void DirectoryWatcher::run()
{
    std::array<pollfd, 2> watched{{{m_inotify, POLLIN, 0}, {m_wakeUp, POLLIN, 0}}};
    for (;;) {
        if (::poll(watched.data(), watched.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Stopping goes first: events that are pending at the same time are no longer reported.
        if (watched[1].revents != 0)
            return;

        ChangeSet changes;
        bool overflowed = false;
        bool folderPresent = readEvents(changes, overflowed);
        QElapsedTimer gathering;
        gathering.start();
        // Events 10 ms apart keep this loop going until 250 ms have passed; a gap of 20 ms ends it
        // sooner. It polls the inotify descriptor alone, so a stop() during a burst takes effect
        // after the burst is reported.
        while (folderPresent && gathering.elapsed() < gatheringLimitMilliseconds
               && ::poll(watched.data(), 1, quietMilliseconds) > 0)
            folderPresent = readEvents(changes, overflowed);

        if (!changes.added.isEmpty() || !changes.removed.isEmpty())
            m_onChanges(changes);
        // Set before the rescan handler runs, so that the handler can already ask
        // folderWentAway().
        m_folderWentAway = !folderPresent;
        if (overflowed || !folderPresent)
            m_onRescanNeeded();
        if (!folderPresent)
            return;
    }
}

bool DirectoryWatcher::readEvents(ChangeSet& changes, bool& overflowed)
{
    const QDir folder(m_folder.toLocalFile());
    alignas(inotify_event) char buffer[64 * 1024];
    bool folderPresent = true;
    for (;;) {
        const ssize_t length = ::read(m_inotify, buffer, sizeof(buffer));
        if (length <= 0)
            return folderPresent;
        for (const char* cursor = buffer; cursor < buffer + length;) {
            // Records vary in length: a header, then event.len bytes of name including its null
            // padding. The header is copied out, and the cursor moves past both parts.
            inotify_event event;
            std::memcpy(&event, cursor, sizeof(event));
            const char* name = cursor + sizeof(inotify_event);
            cursor += sizeof(inotify_event) + event.len;

            if (event.mask & IN_Q_OVERFLOW)
                overflowed = true;
            if (event.mask & folderGone)
                folderPresent = false;
            // Events about the folder itself and the overflow notice carry no name; they have set
            // their flags above and name no entry.
            if (event.len == 0 || name[0] == '.')
                continue;
            const QString path = folder.filePath(QFile::decodeName(name));
            const QUrl url = QUrl::fromLocalFile(path);
            if (event.mask & entryAdded) {
                // Only a finished write needs the look at the disk. An entry that was created and
                // is already gone gets its own removal event, which moves it to the other set.
                if (!(event.mask & entryNamed) && !hasEntry(path))
                    continue;
                // The last change wins: a file deleted and then created again within one burst
                // ends up in the added set only.
                changes.removed.remove(url);
                changes.added.insert(url);
            } else if (event.mask & entryRemoved) {
                changes.added.remove(url);
                changes.removed.insert(url);
            }
        }
    }
}

} // namespace orvel
