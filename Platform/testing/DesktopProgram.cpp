/*
 * Starts a program with a private desktop's environment and gathers what it prints while the test
 * waits for a text or for its end. Output arrives through readyRead while events are processed, so
 * the waits run the event loop instead of blocking, and then read whatever is left.
 */
#include "Platform/testing/DesktopProgram.h"

#include "Platform/testing/EventLoop.h"
#include "Platform/testing/PrivateDesktop.h"

namespace orvel::testing {

DesktopProgram::DesktopProgram(const PrivateDesktop& desktop, const QString& program, const QStringList& arguments,
                               const QMap<QString, QString>& environment)
{
    QProcessEnvironment processEnvironment = desktop.environment();
    for (auto variable = environment.begin(); variable != environment.end(); ++variable) {
        // Null and empty differ: QString() removes the variable, while "" sets it to an empty
        // value.
        if (variable.value().isNull())
            processEnvironment.remove(variable.key());
        else
            processEnvironment.insert(variable.key(), variable.value());
    }
    m_process.setProcessEnvironment(processEnvironment);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(&m_process, &QProcess::readyRead, [this] { m_output += m_process.readAll(); });
    m_process.start(program, arguments);
}

DesktopProgram::~DesktopProgram()
{
    // Ended here because m_output is destroyed before m_process: output that arrives during this
    // wait still finds its buffer.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

// Searches everything printed since the start, so a text said before the call counts at once.
bool DesktopProgram::waitForOutput(const QString& text, std::chrono::milliseconds timeout)
{
    // A program that has ended says nothing more: the wait ends with it.
    processEventsUntil([&] { return output().contains(text) || m_process.state() == QProcess::NotRunning; }, timeout);
    m_output += m_process.readAll();
    return output().contains(text);
}

int DesktopProgram::waitForExit(std::chrono::milliseconds timeout)
{
    processEventsUntil([&] { return m_process.state() == QProcess::NotRunning; }, timeout);
    m_output += m_process.readAll();
    if (m_process.state() != QProcess::NotRunning || m_process.exitStatus() != QProcess::NormalExit)
        return -1;
    return m_process.exitCode();
}

bool DesktopProgram::hasEnded(std::chrono::milliseconds wait)
{
    processEventsUntil([&] { return m_process.state() == QProcess::NotRunning; }, wait);
    return m_process.state() == QProcess::NotRunning;
}

void DesktopProgram::terminate()
{
    m_process.terminate();
}

// Undefined behaviour reports are known by "runtime error:". Leaks are reported as the program
// exits, so check the output after waitForExit().
bool sanitizerClean(const QString& output)
{
    return !output.contains(QStringLiteral("AddressSanitizer")) && !output.contains(QStringLiteral("runtime error:"))
        && !output.contains(QStringLiteral("LeakSanitizer"));
}

} // namespace orvel::testing
