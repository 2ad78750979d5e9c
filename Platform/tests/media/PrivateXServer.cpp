/*
 * Runs an Xvfb process for as long as the object lives. The constructor looks for a free display
 * number, starts the server and polls for its socket. The name is set once that socket exists, so
 * an empty name tells a test that the start failed. The destructor takes the same way out as a
 * test that ends the server early.
 */
#include "Platform/tests/media/PrivateXServer.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <chrono>
#include <csignal>
#include <thread>

#include <sys/types.h>

namespace orvel::testing {

namespace {

QString socketPath(int number)
{
    return QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
}

} // namespace

PrivateXServer::PrivateXServer()
{
    // A number no other server uses, counted from one of this process's own
    // so that parallel tests rarely try the same.
    for (int number = 700 + static_cast<int>(QCoreApplication::applicationPid() % 200); number < 1000; ++number) {
        // Process id 4321 begins at 821, as 4321 % 200 is 121; a number whose socket file exists
        // is passed over.
        if (QFileInfo::exists(socketPath(number)))
            continue;
        m_server.start(QStringLiteral("Xvfb"),
                       {QStringLiteral(":%1").arg(number), QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("%1x%2x24").arg(width).arg(height), QStringLiteral("-br"), QStringLiteral("-noreset"),
                        QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        m_server.waitForStarted();
        // At most 100 waits of 50 ms, about 5 s; a server that exits sooner ends the wait.
        for (int wait = 0; wait < 100 && m_server.state() == QProcess::Running; ++wait) {
            if (QFileInfo::exists(socketPath(number))) {
                m_name = QStringLiteral(":%1").arg(number).toLatin1();
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // One failed start ends the search, with the name left empty: no further number is tried.
        return;
    }
}

PrivateXServer::~PrivateXServer()
{
    end();
}

void PrivateXServer::stall(std::chrono::milliseconds time)
{
    const auto server = static_cast<pid_t>(m_server.processId());
    ::kill(server, SIGSTOP);
    std::this_thread::sleep_for(time);
    ::kill(server, SIGCONT);
}

void PrivateXServer::end()
{
    m_server.kill();
    m_server.waitForFinished();
}

} // namespace orvel::testing
