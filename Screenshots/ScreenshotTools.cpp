#include "Screenshots/ScreenshotTools.h"

#include <QProcess>

#include <chrono>
#include <csignal>
#include <sys/prctl.h>

namespace orvel::Screenshots {

namespace {

// How often a running program's caller is asked whether to stop it: soon
// enough that a stop is seen at once.
constexpr std::chrono::milliseconds stopQuestionInterval{20};

} // namespace

ToolInvocation ScreenshotTools::selectArea() const
{
    return {selector, {QStringLiteral("-f"), QStringLiteral("%c %x %y %w %h")}};
}

ToolInvocation ScreenshotTools::grabArea(const QRect& area, const QString& filePath) const
{
    const QString geometry
        = QStringLiteral("%1x%2+%3+%4").arg(area.width()).arg(area.height()).arg(area.x()).arg(area.y());
    return {grabber, {QStringLiteral("-u"), QStringLiteral("-g"), geometry, filePath}};
}

ToolInvocation ScreenshotTools::grabWindow(quint32 windowId, const QString& filePath) const
{
    return {grabber, {QStringLiteral("-u"), QStringLiteral("-i"), QString::number(windowId), filePath}};
}

ToolRun ScreenshotTools::run(const ToolInvocation& invocation, const std::function<bool()>& stopWanted)
{
    QProcess process;
    // A selector left running would keep the pointer and the keyboard from
    // everyone: the tool ends with this program.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    process.start(invocation.program, invocation.arguments);
    if (!process.waitForStarted(-1))
        return {};
    // Waiting reads both pipes while the program runs.
    ToolRun result;
    while (!process.waitForFinished(stopWanted ? int(stopQuestionInterval.count()) : -1)
           && process.state() != QProcess::NotRunning) {
        if (stopWanted()) {
            result.stopped = true;
            process.terminate();
            process.waitForFinished(-1);
            break;
        }
    }
    result.started = true;
    result.exitStatus = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.standardOutput = process.readAllStandardOutput();
    result.standardError = process.readAllStandardError();
    return result;
}

} // namespace orvel::Screenshots
