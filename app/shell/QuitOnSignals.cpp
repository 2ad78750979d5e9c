#include "app/shell/QuitOnSignals.h"
#include "app/shell/EndDeadline.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <array>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace orvel {

namespace {

// The handler may only write: the byte wakes the main thread's event loop.
int signalSockets[2] = {-1, -1};
constexpr std::array<int, 3> quitSignals{SIGTERM, SIGINT, SIGHUP};

} // namespace

QuitOnSignals::QuitOnSignals(QObject* parent) : QObject(parent)
{
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalSockets) != 0)
        return;
    m_notifier = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [] {
        char signalByte = 0;
        if (read(signalSockets[1], &signalByte, 1) == 1)
            QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = &QuitOnSignals::handle;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : quitSignals)
        sigaction(signal, &action, nullptr);
}

QuitOnSignals::~QuitOnSignals()
{
    if (!m_notifier)
        return;
    // The program is ending: a request to end repeated meanwhile (a session
    // manager sends another before it kills) waits for that end rather than
    // cut it short.
    for (const int signal : quitSignals)
        std::signal(signal, SIG_IGN);
    delete m_notifier;
    close(signalSockets[0]);
    close(signalSockets[1]);
    signalSockets[0] = signalSockets[1] = -1;
}

void QuitOnSignals::handle(int signal)
{
    // The end's deadline counts from here, however long the main thread takes to come.
    EndDeadline::requestArrived();
    const char signalByte = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t written = write(signalSockets[0], &signalByte, 1);
}

} // namespace orvel
