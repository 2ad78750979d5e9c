#include "app/core/system/TerminalExecutor.h"

#include "Platform/dispatch/MainQueue.h"

#include <QProcess>

namespace orvel {

std::optional<QString> TerminalExecutor::execute(const QString& program, const QStringList& arguments,
                                                 std::chrono::milliseconds timeout) const
{
    if (MainQueue::isMainThread())
        qWarning("TerminalExecutor: %s runs on the main thread and blocks it", qPrintable(program));

    QProcess process;
    // Nobody reads standard error; a full pipe would stall the program.
    process.setStandardErrorFile(QProcess::nullDevice());
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments, QIODevice::ReadOnly);
    if (!process.waitForStarted())
        return std::nullopt;

    // Waiting also drains standard output into the process's buffer, so a
    // program that writes a lot never blocks on the pipe.
    if (!process.waitForFinished(static_cast<int>(timeout.count()))) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace orvel
