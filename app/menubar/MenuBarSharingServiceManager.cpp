#include "app/menubar/MenuBarSharingServiceManager.h"

#include "app/core/utilities/Strings.h"

#include "Platform/dispatch/MainQueue.h"

#include <QProcess>

namespace orvel {

MenuBarSharingServiceManager::MenuBarSharingServiceManager(MailStarter startMail) : m_startMail(std::move(startMail)) {}

void MenuBarSharingServiceManager::sharingServicePicker(LocalSharingService service, const QList<QUrl>& fileURLs)
{
    assertMainThread("MenuBarSharingServiceManager::sharingServicePicker");
    QList<std::shared_ptr<ScreenCapture>> captures;
    for (const QUrl& url : fileURLs) {
        if (const std::optional<ScreenCaptureItemModel> item = m_store->itemModel(url))
            captures.append(item->screenCapture);
    }
    if (captures.isEmpty() || !perform(service, captures))
        return;
    for (const std::shared_ptr<ScreenCapture>& capture : std::as_const(captures))
        m_localShareActionExecuted.send({service, capture});
}

bool MenuBarSharingServiceManager::perform(LocalSharingService service,
                                           const QList<std::shared_ptr<ScreenCapture>>& captures)
{
    const auto run = [&](ScreenCaptureAction action) {
        const auto performed = m_screenCaptureActions->perform(action, captures);
        if (!performed)
            m_alertsPresenter->showError(performed.error().localizedDescription());
        return bool(performed);
    };
    switch (service) {
    case LocalSharingService::copyFile:
        return run(ScreenCaptureAction::copy);
    case LocalSharingService::copyLink:
        return run(ScreenCaptureAction::copyLink);
    case LocalSharingService::open:
        return run(ScreenCaptureAction::open);
    case LocalSharingService::show:
        return run(ScreenCaptureAction::show);
    case LocalSharingService::email: {
        QList<QUrl> files;
        for (const std::shared_ptr<ScreenCapture>& capture : captures)
            files.append(capture->fileURL());
        if (m_startMail(files))
            return true;
        m_alertsPresenter->showError(Strings::text(QStringLiteral("sharingpicker_email_unavailable")));
        return false;
    }
    }
    return false;
}

bool MenuBarSharingServiceManager::xdgEmail(const QList<QUrl>& fileURLs)
{
    QStringList arguments;
    for (const QUrl& url : fileURLs)
        arguments << QStringLiteral("--attach") << url.toLocalFile();
    return QProcess::startDetached(QStringLiteral("xdg-email"), arguments);
}

} // namespace orvel
