/*
 * Turns starting at login on or off by filling a template from the program's resources with the
 * quoted executable path and writing it out, or by deleting the entry. setEnabled picks one of the
 * two helpers and hands their result on to the caller. Both paths are fixed at construction.
 */
#include "app/core/system/AutoLogin.h"

#include "Platform/core/FileReplacement.h"
#include "Platform/defaults/UserDefaults.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

namespace orvel {

// applicationFilePath() needs the application object, so create that before using this
// constructor.
AutoLogin::AutoLogin() : AutoLogin(defaultEntryPath(), QCoreApplication::applicationFilePath()) {}

AutoLogin::AutoLogin(QString entryPath, QString executablePath)
    : m_entryPath(std::move(entryPath)), m_executablePath(std::move(executablePath))
{
}

QString AutoLogin::defaultEntryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::ConfigLocation) + QStringLiteral("/autostart/orvel.desktop");
}

QString AutoLogin::execValue(const QString& executablePath)
{
    // Compiled once and shared by later calls. An empty path does not match, because at least one
    // character is required, and comes out as a bare pair of quotes.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9/._+-]+$"));
    if (plain.match(executablePath).hasMatch())
        return executablePath;
    // Inside double quotes the four characters " ` $ \ take a backslash, and
    // the entry's own string escaping doubles every backslash again.
    QString quoted;
    // For example, a$b becomes a\\$b, and a single backslash becomes four: reading the entry's
    // string halves them to two, and the unquoting of Exec leaves one.
    for (const QChar character : executablePath) {
        if (character == QLatin1Char('"') || character == QLatin1Char('`') || character == QLatin1Char('$'))
            quoted += QStringLiteral("\\\\");
        else if (character == QLatin1Char('\\'))
            quoted += QStringLiteral("\\\\\\");
        quoted += character;
    }
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

Result<void, AutoLoginError> AutoLogin::setEnabled(bool enabled)
{
    const Result<void, AutoLoginError> changed = enabled ? writeEntry() : removeEntry();
    // Returning here leaves the stored choice at its previous value.
    if (!changed) {
        m_logService->error(changed.error(), {}, true, false);
        return changed;
    }
    UserDefaults::standard().setValue(QString::fromLatin1(autoLoginKey), enabled);
    return changed;
}

Result<void, AutoLoginError> AutoLogin::writeEntry() const
{
    using Outcome = Result<void, AutoLoginError>;
    QFile templateFile(QStringLiteral(":/linux/orvel-autostart.desktop"));
    if (!templateFile.open(QIODevice::ReadOnly))
        return Outcome::failure({QStringLiteral("The autostart entry template is missing")});
    QString entry = QString::fromUtf8(templateFile.readAll());
    entry.replace(QStringLiteral("@EXEC@"), execValue(m_executablePath));

    // The autostart folder is the desktop's: only the entry is Orvel's, and a
    // link in its place (a user's dotfiles) is followed only to a file of the user's.
    if (const Result<void, QString> written = replaceFileContentsInUsersFolder(m_entryPath, entry.toUtf8()); !written)
        return Outcome::failure({QStringLiteral("The autostart entry was not written: %1").arg(written.error())});
    return Outcome::success();
}

Result<void, AutoLoginError> AutoLogin::removeEntry() const
{
    QFile entry(m_entryPath);
    // An entry that is already absent counts as success, so disabling twice does no harm.
    if (entry.exists() && !entry.remove())
        return Result<void, AutoLoginError>::failure(
            {QStringLiteral("Can't remove the autostart entry %1: %2").arg(m_entryPath, entry.errorString())});
    return Result<void, AutoLoginError>::success();
}

} // namespace orvel
