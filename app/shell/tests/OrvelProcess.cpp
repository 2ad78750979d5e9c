/*
 * Runs the real program as a child process and collects what it prints. Construction starts it,
 * readyRead appends to the output, and the waiting methods process events until a text appears,
 * the program ends or time runs out. Output grows as events are processed, so a test has to go
 * through these waits to see it.
 */
#include "app/shell/tests/OrvelProcess.h"

#include "Platform/testing/EventLoop.h"

#include <csignal>

namespace orvel::tests {

using testing::processEventsUntil;

QString orvelProgram()
{
    return QStringLiteral(ORVEL_EXECUTABLE);
}

OrvelProcess::OrvelProcess(const DesktopSession& session, const QStringList& arguments,
                           const QMap<QString, QString>& environment)
{
    QProcessEnvironment processEnvironment = session.environment();
    processEnvironment.insert(QStringLiteral("ORVEL_DEBUG"), QStringLiteral("1"));
    // Applied last, so a caller's variables override the session's and the debug setting.
    for (auto variable = environment.begin(); variable != environment.end(); ++variable)
        processEnvironment.insert(variable.key(), variable.value());
    m_process.setProcessEnvironment(processEnvironment);
    // Merging brings standard error, where sanitizers report, into the same output.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(&m_process, &QProcess::readyRead, [this] { m_output += m_process.readAll(); });
    m_process.start(orvelProgram(), arguments);
}

OrvelProcess::~OrvelProcess()
{
    // A program still running when the test is done is killed, so it doesn't outlive it.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool OrvelProcess::waitForOutput(const QString& text, std::chrono::milliseconds timeout)
{
    return processEventsUntil([&] { return output().contains(text); }, timeout);
}

// Returns the exit code, or -1 if the program crashed or still runs after 30 seconds.
int OrvelProcess::waitForExit()
{
    processEventsUntil([&] { return m_process.state() == QProcess::NotRunning; }, std::chrono::seconds(30));
    // Picks up the last output that readyRead has not delivered.
    m_output += m_process.readAll();
    if (m_process.state() != QProcess::NotRunning || m_process.exitStatus() != QProcess::NormalExit)
        return -1;
    return m_process.exitCode();
}

bool OrvelProcess::hasEnded(std::chrono::milliseconds wait)
{
    processEventsUntil([&] { return m_process.state() == QProcess::NotRunning; }, wait);
    return m_process.state() == QProcess::NotRunning;
}

void OrvelProcess::terminate()
{
    ::kill(static_cast<pid_t>(m_process.processId()), SIGTERM);
}

// Searches for the markers of address, undefined behaviour and leak reports; pass the output
// collected after exit, since leaks are reported then.
bool sanitizerClean(const QString& output)
{
    return !output.contains(QStringLiteral("AddressSanitizer")) && !output.contains(QStringLiteral("runtime error:"))
        && !output.contains(QStringLiteral("LeakSanitizer"));
}

} // namespace orvel::tests
