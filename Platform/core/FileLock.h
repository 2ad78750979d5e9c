#pragma once

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace orvel {

// An exclusive advisory lock on a file (flock), held while the object lives
// and let go by the system when the holding process ends, however it ends.
// A writer holds it on a file that another process must not take for a left
// one; the other process takes it, without waiting, before it touches the
// file. (Inline: the media modules use it without linking the platform
// library.)
class FileLock {
public:
    enum class State {
        // This object holds the lock.
        held,
        // Another open file, of this process or another, holds it.
        heldElsewhere,
        // The file could not be opened or locked.
        failed,
    };

    enum class Opening {
        existingFile,
        // Made empty when missing, an existing one kept as it is; open for
        // writing too.
        creatingFile,
    };

    FileLock() = default;
    FileLock(const QString& path, Opening opening) : FileLock(AT_FDCWD, path, opening, 0) {}
    // The lock on the file of that name in the open folder, never where a
    // symbolic link in its place leads (ELOOP), and only on a regular file
    // (EINVAL): a link, a pipe or a device there is left as it is.
    FileLock(int folder, const QString& name, Opening opening)
        : FileLock(folder, name, opening, O_NOFOLLOW | O_NONBLOCK | O_NOCTTY)
    {
        struct stat status {};
        if (m_state == State::held && (::fstat(m_descriptor, &status) != 0 || !S_ISREG(status.st_mode))) {
            m_error = EINVAL;
            m_state = State::failed;
            release();
        }
    }
    ~FileLock() { release(); }

    FileLock(FileLock&& other) noexcept
        : m_descriptor(std::exchange(other.m_descriptor, -1)),
          m_state(std::exchange(other.m_state, State::failed)),
          m_error(other.m_error)
    {
    }
    FileLock& operator=(FileLock&& other) noexcept
    {
        std::swap(m_descriptor, other.m_descriptor);
        std::swap(m_state, other.m_state);
        std::swap(m_error, other.m_error);
        return *this;
    }

    State state() const { return m_state; }
    bool isHeld() const { return m_state == State::held; }
    // The system's error number when the lock is not held.
    int error() const { return m_error; }
    // The open file the lock is held on; -1 when it is not held.
    int descriptor() const { return m_descriptor; }

    // Leaves a held lock to the system, which lets it go only when the
    // process has ended, however long its end takes: the file stays open and
    // this object forgets it.
    void keepUntilTheProcessEnds() { m_descriptor = -1; }

private:
    FileLock(int folder, const QString& path, Opening opening, int extraFlags)
    {
        const int flags = O_CLOEXEC | extraFlags | (opening == Opening::creatingFile ? O_RDWR | O_CREAT : O_RDONLY);
        m_descriptor = ::openat(folder, QFile::encodeName(path).constData(), flags, 0600);
        if (m_descriptor < 0) {
            m_error = errno;
            return;
        }
        while (::flock(m_descriptor, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EINTR)
                continue;
            m_error = errno;
            m_state = m_error == EWOULDBLOCK ? State::heldElsewhere : State::failed;
            release();
            return;
        }
        m_state = State::held;
    }

    void release()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        m_descriptor = -1;
    }

    int m_descriptor = -1;
    State m_state = State::failed;
    int m_error = 0;
};

} // namespace orvel
