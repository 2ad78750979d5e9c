#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <cstdlib>

namespace orvel::bench {

// Runs ImageMagick's `convert` on one thread, as Orvel renders, and stops the
// benchmark when it fails: a figure against a failed peer would mean nothing.
inline void runConvert(const QStringList& arguments)
{
    QProcess command;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MAGICK_THREAD_LIMIT"), QStringLiteral("1"));
    command.setProcessEnvironment(environment);
    command.start(QStringLiteral("convert"), arguments);
    if (!command.waitForFinished(600000) || command.exitStatus() != QProcess::NormalExit || command.exitCode() != 0)
        std::abort();
}

} // namespace orvel::bench
