/*
 * Starts a worker program joined to this one by a Unix stream socket pair, trades request frames
 * for reply payloads with it, and kills and reaps it at the end. start() prepares the sockets, the
 * child's descriptors and its signal settings, spawns it, and hands the process id and the
 * program's end to the new object, which owns both from then on. exchange() gives the frame
 * functions a wait built on poll(), through which a cancel reaches a stalled transfer. A cancelled
 * or broken exchange may leave the stream in the middle of a frame, so another one must not follow
 * it.
 */
#include "app/library/ocr/TextEngineProcess.h"

#include "app/library/ocr/BackgroundReadingPause.h"
#include "app/library/ocr/TextEngineFrames.h"

#include "Platform/dispatch/ThreadPriority.h"
#include "Platform/modules/LoadableModule.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace orvel {

namespace {

// How often a wait for the worker looks whether the reading was cancelled.
constexpr int kCancelLookMilliseconds = 20;

QString systemError(const QString& what, int error)
{
    // Both strings go in with one arg() call, so a "%1" within the first, say from a path, isn't
    // taken for a placeholder.
    return QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(error)));
}

// Closes the descriptor when it goes, unless released.
class OwnedDescriptor {
public:
    explicit OwnedDescriptor(int descriptor) : m_descriptor(descriptor) {}
    ~OwnedDescriptor()
    {
        if (m_descriptor >= 0)
            close(m_descriptor);
    }
    OwnedDescriptor(const OwnedDescriptor&) = delete;
    OwnedDescriptor& operator=(const OwnedDescriptor&) = delete;
    int get() const { return m_descriptor; }
    // Leaves -1 behind, which the destructor skips: closing the descriptor is the caller's task
    // from here.
    int release() { return std::exchange(m_descriptor, -1); }

private:
    int m_descriptor;
};

// The worker's descriptors: its end of the socket pair where it looks for it,
// nothing to read on its input, the program's output and errors for the
// engine's own complaints, and nothing else of the program's.
class WorkerDescriptors {
public:
    explicit WorkerDescriptors(int workerEnd)
    {
        posix_spawn_file_actions_init(&m_actions);
        posix_spawn_file_actions_addopen(&m_actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        // The copy doesn't carry the close-on-exec flag of the original, so it survives into the
        // worker. This must come before the closing below, which would otherwise take the original
        // away before it is copied.
        posix_spawn_file_actions_adddup2(&m_actions, workerEnd, TextEngineFrames::workerSocket);
        posix_spawn_file_actions_addclosefrom_np(&m_actions, TextEngineFrames::workerSocket + 1);
    }
    ~WorkerDescriptors() { posix_spawn_file_actions_destroy(&m_actions); }
    WorkerDescriptors(const WorkerDescriptors&) = delete;
    WorkerDescriptors& operator=(const WorkerDescriptors&) = delete;
    const posix_spawn_file_actions_t* actions() const { return &m_actions; }

private:
    posix_spawn_file_actions_t m_actions;
};

// The worker starts with no signal blocked, whatever the starting thread
// blocks, and with the default handling of those the program changes.
class WorkerSignals {
public:
    WorkerSignals()
    {
        posix_spawnattr_init(&m_attributes);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&m_attributes, &none);
        sigset_t defaults;
        sigemptyset(&defaults);
        // A signal the program ignores would stay ignored in the worker, as exec resets only those
        // that have a handler.
        for (const int signal : {SIGPIPE, SIGCHLD, SIGINT, SIGTERM, SIGHUP})
            sigaddset(&defaults, signal);
        posix_spawnattr_setsigdefault(&m_attributes, &defaults);
        // Without these flags posix_spawn ignores both signal sets given above.
        posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~WorkerSignals() { posix_spawnattr_destroy(&m_attributes); }
    WorkerSignals(const WorkerSignals&) = delete;
    WorkerSignals& operator=(const WorkerSignals&) = delete;
    const posix_spawnattr_t* attributes() const { return &m_attributes; }

private:
    posix_spawnattr_t m_attributes;
};

} // namespace

Result<std::unique_ptr<TextEngineProcess>, QString> TextEngineProcess::start()
{
    using Started = Result<std::unique_ptr<TextEngineProcess>, QString>;
    const QByteArray path =
        QFile::encodeName(LoadableModule::folder() + QLatin1Char('/') + QLatin1String(TextEngineFrames::workerFileName));
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return Started::failure(systemError(QStringLiteral("The text engine's socket can't be made"), errno));
    OwnedDescriptor programEnd(ends[0]);
    // Closed on every return from here. While the program held a copy of this end, the worker's
    // death would not show as a closed stream on the other.
    const OwnedDescriptor workerEnd(ends[1]);
    // The program's end waits with poll(), so that a cancel is seen.
    fcntl(programEnd.get(), F_SETFL, fcntl(programEnd.get(), F_GETFL) | O_NONBLOCK);

    const WorkerDescriptors descriptors(workerEnd.get());
    const WorkerSignals signalHandling;
    char* const arguments[] = {const_cast<char*>(path.constData()), nullptr};
    pid_t processId = 0;
    // Started by the calling thread: the worker takes its nice level and
    // disk class.
    const int error =
        posix_spawn(&processId, path.constData(), descriptors.actions(), signalHandling.attributes(), arguments, environ);
    // posix_spawn returns the error number itself, so errno is not looked at here.
    if (error != 0)
        return Started::failure(
            systemError(QStringLiteral("The text engine %1 can't start").arg(QFile::decodeName(path)), error));
    return Started::success(std::unique_ptr<TextEngineProcess>(
        new TextEngineProcess(processId, programEnd.release(), isCurrentThreadAtBackgroundPriority())));
}

TextEngineProcess::TextEngineProcess(pid_t processId, int socket, bool inBackground)
    : m_processId(processId)
    , m_socket(socket)
    , m_inBackground(inBackground)
{
    if (m_inBackground)
        BackgroundReadingPause::shared().add(m_processId);
}

// The pause forgets the process id before the worker is reaped, since the system may then give the
// same id to another process. SIGKILL ends a worker that is held still, too.
TextEngineProcess::~TextEngineProcess()
{
    if (m_inBackground)
        BackgroundReadingPause::shared().remove(m_processId);
    kill(m_processId, SIGKILL);
    // A signal may interrupt the wait; giving up then would leave the worker a zombie.
    while (waitpid(m_processId, nullptr, 0) < 0 && errno == EINTR) {
    }
    close(m_socket);
}

TextEngineProcess::Exchange TextEngineProcess::exchange(QByteArrayView head, QByteArrayView rest,
                                                        const std::function<bool()>& isCancelled)
{
    // True means that the socket is worth another try, which includes a hang-up or a failed
    // poll(): the next send or receive then meets the error itself. A timeout or an interrupted
    // poll() goes round again, so a cancel is seen after about 20 milliseconds at most.
    const TextEngineFrames::Wait wait = [&](short events) {
        pollfd socket{m_socket, events, 0};
        while (!isCancelled()) {
            const int ready = poll(&socket, 1, kCancelLookMilliseconds);
            if (ready > 0 || (ready < 0 && errno != EINTR))
                return true;
        }
        return false;
    };
    Exchange exchange;
    std::optional<QByteArray> reply;
    if (TextEngineFrames::send(m_socket, head, rest, wait))
        reply = TextEngineFrames::receive(m_socket, TextEngineFrames::largestReply, wait);
    // A reply that came whole counts even if the reading was cancelled meanwhile. Without one,
    // neither send nor receive tells why it stopped, so isCancelled is asked again to tell a
    // cancel from a broken worker.
    if (reply) {
        exchange.outcome = Outcome::replied;
        exchange.reply = std::move(*reply);
    } else {
        exchange.outcome = isCancelled() ? Outcome::cancelled : Outcome::broken;
    }
    return exchange;
}

} // namespace orvel
