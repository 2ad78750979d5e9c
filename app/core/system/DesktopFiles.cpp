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

bool DesktopFiles::startMail(const QList<QUrl>& fileURLs)
{
    QStringList arguments;
    for (const QUrl& url : fileURLs)
        arguments << QStringLiteral("--attach") << url.toLocalFile();
    return QProcess::startDetached(QStringLiteral("xdg-email"), arguments);
}

} // namespace orvel
