/*
 * Turns a start's arguments into a request in one pass, and writes that request back as arguments
 * that parse to the same thing.
 */
#include "app/shell/LaunchArguments.h"

#include <QDir>

namespace orvel {

namespace {

const QString autostartOption = QStringLiteral("--autostart");
const QString shareOption = QStringLiteral("--share");

} // namespace

LaunchArguments LaunchArguments::parse(const QStringList& arguments, const QString& workingFolder)
{
    LaunchArguments parsed;
    bool sharing = false;
    for (const QString& argument : arguments) {
        if (argument == autostartOption) {
            parsed.m_startedAtLogin = true;
        } else if (argument == shareOption) {
            // Never switched off again: every later text except the two options is a file, even
            // one that begins with orvel:.
            sharing = true;
        } else if (sharing) {
            const QUrl url(argument);
            const QString path = url.isLocalFile() ? url.toLocalFile() : argument;
            parsed.m_sharedFiles.append(QDir::cleanPath(QDir(workingFolder).absoluteFilePath(path)));
        } else if (argument.startsWith(QLatin1String("orvel:"))) {
            parsed.m_url = QUrl(argument);
        } else {
            parsed.m_unknown.append(argument);
        }
    }
    return parsed;
}

QStringList LaunchArguments::forwardable() const
{
    QStringList arguments;
    if (m_startedAtLogin)
        arguments.append(autostartOption);
    if (m_url)
        arguments.append(m_url->toString(QUrl::FullyEncoded));
    // The files go last, because a link placed after the share option would be parsed as a file.
    if (!m_sharedFiles.isEmpty())
        arguments << shareOption << m_sharedFiles;
    return arguments;
}

} // namespace orvel
