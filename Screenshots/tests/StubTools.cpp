/*
 * Puts fake slop and maim shell scripts in a temporary folder at the front of PATH, so that
 * programs started by name find these first. Construction leaves both usable at once, and a later
 * setter call replaces that program's script. Each script first writes its arguments to a .args
 * file beside itself, which lastArguments reads back.
 */
#include "StubTools.h"

#include <QFile>
#include <QImage>

namespace orvel::tests {

namespace {

QString shellQuoted(const QString& text)
{
    // A single quote cannot be escaped inside single quotes, so each one closes the string, adds
    // an escaped quote and reopens it: it's becomes 'it'\''s'.
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace

StubTools::StubTools()
    : m_ownFolder(QDir::home().filePath(QStringLiteral("stub-tools-XXXXXX")))
    , m_folder(m_ownFolder.path())
    , m_path("PATH", (m_folder.path() + QLatin1Char(':')).toUtf8() + qgetenv("PATH"))
{
    QImage sample(4, 3, QImage::Format_RGB32);
    sample.fill(Qt::red);
    sample.save(m_folder.filePath(QStringLiteral("sample.png")));
    setSelector(QStringLiteral("0 0 0 1 1"));
    setGrabber(true);
}

void StubTools::setSelector(const QString& output, int status, const QString& notice)
{
    writeScript(QStringLiteral("slop"), QStringLiteral("printf '%s' %1\nprintf '%s' %2 >&2\nexit %3\n")
                                            .arg(shellQuoted(output), shellQuoted(notice))
                                            .arg(status));
}

void StubTools::setWaitingSelector()
{
    // exec turns the shell itself into sleep, so ending the started process ends the wait and
    // leaves no child behind.
    writeScript(QStringLiteral("slop"), QStringLiteral("exec sleep 600\n"));
}

void StubTools::setGrabber(bool writesFile, int status, const QString& output)
{
    // The empty loop leaves target holding the last argument.
    const QString write = writesFile
        ? QStringLiteral("for target; do :; done\ncp %1 \"$target\"\n")
              .arg(shellQuoted(m_folder.filePath(QStringLiteral("sample.png"))))
        : QString();
    writeScript(QStringLiteral("maim"),
                write + QStringLiteral("printf '%s' %1\nexit %2\n").arg(shellQuoted(output)).arg(status));
}

std::optional<QStringList> StubTools::lastArguments(const QString& program) const
{
    QFile record(m_folder.filePath(program + QStringLiteral(".args")));
    if (!record.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Each argument was written with a newline after it, so the split ends in an empty piece to
    // drop: two arguments give three pieces.
    QStringList arguments = QString::fromUtf8(record.readAll()).split(QLatin1Char('\n'));
    arguments.removeLast();
    return arguments;
}

void StubTools::writeScript(const QString& program, const QString& body)
{
    QFile script(m_folder.filePath(program));
    script.open(QIODevice::WriteOnly | QIODevice::Truncate);
    const QString record = QStringLiteral("printf '%s\\n' \"$@\" > %1\n")
                               .arg(shellQuoted(m_folder.filePath(program + QStringLiteral(".args"))));
    // Recording comes before the body, since the body may exit or wait.
    script.write((QStringLiteral("#!/bin/sh\n") + record + body).toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace orvel::tests
