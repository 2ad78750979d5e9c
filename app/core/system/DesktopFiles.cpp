#include "app/core/system/DesktopFiles.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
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

} // namespace

void DesktopFiles::startMail(const QList<QUrl>& fileURLs, std::function<void()> failed)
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
    QObject::connect(mail, &QProcess::finished, mail, [mail, failed](int status, QProcess::ExitStatus exit) {
        mail->deleteLater();
        if (exit == QProcess::NormalExit && status == xdgEmailFoundNoMailProgram) {
            failed();
            return;
        }
        // Any other failure is the mail program's own, which it ran and which
        // the user met (xdg-email waits for one it runs itself, and passes on
        // its failure): no program was missing.
        if (exit != QProcess::NormalExit || status != 0)
            qWarning("xdg-email ended with %s %d", exit == QProcess::NormalExit ? "status" : "signal", status);
    });
    mail->start(QStringLiteral("xdg-email"), arguments);
}

} // namespace orvel
