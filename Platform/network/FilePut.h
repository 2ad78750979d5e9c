#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace orvel {

// Stops a PUT from any thread. While part of the body has not reached the
// server's machine, the transfer ends at once and its connection is reset
// rather than closed, so the bytes the kernel still holds for it are dropped
// instead of delivered and the server never has the whole file. Once that
// machine has acknowledged the whole body, the server may store it whatever
// becomes of the connection: the transfer then runs on to the server's answer
// (or its failure), so that the caller learns when the server is done with
// the file.
// Header-only: the sending module links nothing of this library.
class FilePutStopper {
public:
    void stop()
    {
        m_stopped = true;
        const std::lock_guard lock(m_mutex);
        if (m_wake)
            m_wake();
    }
    bool isStopped() const { return m_stopped; }

    // The sender's way to leave its wait for the connection at once; none
    // once it no longer waits. Any thread.
    void setWake(std::function<void()> wake)
    {
        const std::lock_guard lock(m_mutex);
        m_wake = std::move(wake);
    }

private:
    std::atomic<bool> m_stopped = false;
    std::mutex m_mutex;
    std::function<void()> m_wake;
};

// One PUT of a local file, as a signed upload address takes it.
struct FilePutRequest {
    QUrl url;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QString filePath;
    // A transfer that moves no byte for this long fails.
    std::chrono::seconds stallTimeout{60};
    // Ends the transfer when stopped; none: it runs to its end.
    std::shared_ptr<FilePutStopper> stopper;
};

// How a PUT ended: the server answered (with any status, also after a stop
// that came once the body was delivered), its stopper stopped it, or it
// failed before an answer.
struct FilePutOutcome {
    enum class Ending { answered, stopped, failed };
    Ending ending = Ending::failed;
    int status = 0;
    QByteArray body;
    QString errorMessage;
};

// The bytes of the body the receiving machine has acknowledged so far, and
// the file's size. What still waits in this machine's send buffer, which may
// hold megabytes, does not count: the progress is what the other end has,
// ahead of what its program has read by at most that machine's receive
// buffer. Called on the sending thread, often.
using FilePutProgress = std::function<void(qint64 delivered, qint64 total)>;

// Sends the file and blocks the calling thread until the transfer ends. The
// file is streamed in large blocks straight to the connection, so a large file
// goes up as fast as the link allows and is never held whole.
FilePutOutcome putFile(const FilePutRequest& request, const FilePutProgress& progress);

} // namespace orvel
