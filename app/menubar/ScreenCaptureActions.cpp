#include "app/menubar/ScreenCaptureActions.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>

namespace orvel {

ScreenCaptureActions::ScreenCaptureActions(QDBusConnection bus) : m_bus(std::move(bus)) {}

Result<void, ScreenCaptureActionError> ScreenCaptureActions::perform(
    ScreenCaptureAction action, const QList<std::shared_ptr<ScreenCapture>>& captures)
{
    QList<QUrl> fileURLs;
    for (const std::shared_ptr<ScreenCapture>& capture : captures)
        fileURLs.append(capture->fileURL());

    switch (action) {
    case ScreenCaptureAction::open:
        open(fileURLs);
        return Result<void, ScreenCaptureActionError>::success();
    case ScreenCaptureAction::show:
        show(fileURLs);
        return Result<void, ScreenCaptureActionError>::success();
    default:
        return Result<void, ScreenCaptureActionError>::failure(
            {QStringLiteral("The action %1 is not available yet").arg(toString(action))});
    }
}

void ScreenCaptureActions::open(const QList<QUrl>& fileURLs)
{
    for (const QUrl& fileURL : fileURLs)
        QDesktopServices::openUrl(fileURL);
}

void ScreenCaptureActions::show(const QList<QUrl>& fileURLs)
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
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, fileURLs] {
        watcher->deleteLater();
        if (!watcher->isError())
            return;
        // No file manager offers the interface: open the folders instead.
        for (const QUrl& fileURL : fileURLs)
            QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(fileURL.toLocalFile()).absolutePath()));
    });
}

} // namespace orvel
