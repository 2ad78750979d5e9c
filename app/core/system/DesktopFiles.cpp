#include "app/core/system/DesktopFiles.h"

#include "OrvelShared/foundation/strings/Strings.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace orvel {

void DesktopFiles::open(const QList<QUrl>& urls)
{
    for (const QUrl& url : urls)
        QDesktopServices::openUrl(url);
}

void DesktopFiles::show(const QList<QUrl>& fileURLs, const QDBusConnection& bus)
{
    if (fileURLs.isEmpty())
        return;
    QStringList uris;
    for (const QUrl& fileURL : fileURLs)
        uris.append(fileURL.toString(QUrl::FullyEncoded));

    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call.setArguments({uris, QString()});
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, fileURLs] {
        watcher->deleteLater();
        if (!watcher->isError())
            return;
        // No file manager offers the interface: open the folders instead.
        QList<QUrl> folders;
        for (const QUrl& fileURL : fileURLs) {
            const QUrl folder = QUrl::fromLocalFile(QFileInfo(fileURL.toLocalFile()).absolutePath());
            if (!folders.contains(folder))
                folders.append(folder);
        }
        open(folders);
    });
}

namespace {

// xdg-email's status when it found no way to open a message.
constexpr int xdgEmailFoundNoMailProgram = 3;
// xdg-email's status when the way it chose failed: its opener, or the mail
// program it ran and waited for.
constexpr int xdgEmailOpenerFailed = 4;

// Whether xdg-email runs a mail program of the user's MAILER and waits for
// it: one of its entries (commands separated by colons, each given the
// message) names a program that can be run.
bool mailerRuns()
{
    const QString mailer = qEnvironmentVariable("MAILER");
    for (const QString& entry : mailer.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        const QString program = entry.trimmed().section(QLatin1Char(' '), 0, 0);
        if (program.isEmpty())
            continue;
        const QFileInfo named(program);
        if (program.contains(QLatin1Char('/')) ? named.isFile() && named.isExecutable()
                                               : !QStandardPaths::findExecutable(program).isEmpty())
            return true;
    }
    return false;
}

// Tells why the message did not reach a mail program: the mail program the
// desktop names for mailto links started but failed, or there was none to
// start. Asked of xdg-mime off the main thread's way, once xdg-email failed.
void tellMailFailure(int status, const std::function<void(const QString&)>& failed)
{
    auto* query = new QProcess;
    const auto tell = [query, status, failed] {
        query->deleteLater();
        const QString handler = query->exitStatus() == QProcess::NormalExit && query->exitCode() == 0
            ? QString::fromLocal8Bit(query->readAllStandardOutput()).trimmed()
            : QString();
        if (handler.isEmpty()) {
            failed(Strings::text(QStringLiteral("sharingpicker_email_unavailable")));
            return;
        }
        failed(Strings::text(QStringLiteral("sharingpicker_email_program_failed")).arg(handler).arg(status));
    };
    QObject::connect(query, &QProcess::finished, query, tell);
    QObject::connect(query, &QProcess::errorOccurred, query, [query, tell](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            tell();
    });
    query->start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/mailto")});
}

} // namespace

void DesktopFiles::startMail(const QList<QUrl>& fileURLs, std::function<void(const QString& told)> failed)
{
    QStringList arguments;
    for (const QUrl& url : fileURLs)
        arguments << QStringLiteral("--attach") << url.toLocalFile();
    // Watched rather than detached: on a desktop without a mail program
    // xdg-email starts and then ends with an error, which a detached start
    // never hears of. A mail program that stays open keeps it running; the
    // process object goes when it ends.
    auto* mail = new QProcess;
    mail->setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(mail, &QProcess::errorOccurred, mail, [mail, failed](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        mail->deleteLater();
        failed(Strings::text(QStringLiteral("sharingpicker_email_unavailable")));
    });
    // Only a MAILER's program is run and waited for by xdg-email, which
    // passes on its failure; the desktops' openers (gio, exo-open, kde-open,
    // xdg-open) hand the message on and end. So a failure of xdg-email's way
    // is the hand-over's unless a MAILER's program ran, however long either
    // took on a busy machine.
    const bool mailProgramRuns = mailerRuns();
    QObject::connect(mail, &QProcess::finished, mail, [mail, failed, mailProgramRuns](int status, QProcess::ExitStatus exit) {
        mail->deleteLater();
        const bool handOverFailed = exit == QProcess::NormalExit
            && (status == xdgEmailFoundNoMailProgram || (status == xdgEmailOpenerFailed && !mailProgramRuns));
        if (handOverFailed) {
            qWarning("xdg-email could not hand the message to a mail program (status %d)", status);
            tellMailFailure(status, failed);
            return;
        }
        // The MAILER's program ran, and the user met its failure.
        if (exit != QProcess::NormalExit || status != 0)
            qWarning("xdg-email ended with %s %d", exit == QProcess::NormalExit ? "status" : "signal", status);
    });
    mail->start(QStringLiteral("xdg-email"), arguments);
}

} // namespace orvel
