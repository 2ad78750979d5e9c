#include "app/core/system/DesktopFiles.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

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

} // namespace

void DesktopFiles::startMail(const QList<QUrl>& fileURLs, std::function<void()> failed)
{
    startMailWithin(fileURLs, std::move(failed), mailHandOverTime);
}

void DesktopFiles::startMailWithin(const QList<QUrl>& fileURLs, std::function<void()> failed, std::chrono::milliseconds handOverTime)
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
        failed();
    });
    QElapsedTimer running;
    running.start();
    QObject::connect(mail, &QProcess::finished, mail, [mail, failed, running, handOverTime](int status, QProcess::ExitStatus exit) {
        mail->deleteLater();
        // The openers xdg-email uses on the desktops (gio, exo-open, xdg-open)
        // hand the message on and end, and a MAILER that cannot run ends at
        // once: a failure that soon is the hand-over's, and no mail program
        // came up.
        const bool handOverFailed = exit == QProcess::NormalExit
            && (status == xdgEmailFoundNoMailProgram
                || (status == xdgEmailOpenerFailed && running.elapsed() < handOverTime.count()));
        if (handOverFailed) {
            qWarning("xdg-email could not hand the message to a mail program (status %d)", status);
            failed();
            return;
        }
        // A later failure is the mail program's own, which it ran and which
        // the user met (xdg-email waits for a MAILER it runs, and passes on
        // its failure): no program was missing.
        if (exit != QProcess::NormalExit || status != 0)
            qWarning("xdg-email ended with %s %d", exit == QProcess::NormalExit ? "status" : "signal", status);
    });
    mail->start(QStringLiteral("xdg-email"), arguments);
}

} // namespace orvel
