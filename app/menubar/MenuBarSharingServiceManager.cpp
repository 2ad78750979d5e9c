/*
 * Builds the application's own entries of the share menu for a set of files, and carries out what
 * the user picks. File URLs are first turned into captures through the store. An own entry then
 * runs a callback bound to those captures, while a desktop service arrives through
 * didChoosePlatformService and goes to perform. Actions that went through are sent on
 * localShareActionExecuted, which the owner of the menu can watch; the failures handled here
 * return before that send.
 */
#include "app/menubar/MenuBarSharingServiceManager.h"

#include "app/menubar/LinkNotification.h"

#include "OrvelShared/foundation/strings/Strings.h"

#include "OrvelShared/foundation/captures/Screenshot.h"
#include "Platform/dispatch/MainQueue.h"

#include <QPointer>

namespace orvel {

MenuBarSharingServiceManager::MenuBarSharingServiceManager(MailStarter startMail) : m_startMail(std::move(startMail)) {}

// Keeps the order of the URLs and leaves out those the store has no item for, so the result can be
// shorter than the input or empty. Callers check for empty before they use first().
QList<std::shared_ptr<ScreenCapture>> MenuBarSharingServiceManager::captures(const QList<QUrl>& fileURLs) const
{
    QList<std::shared_ptr<ScreenCapture>> found;
    for (const QUrl& url : fileURLs) {
        if (const std::optional<ScreenCaptureItemModel> item = m_store->itemModel(url))
            found.append(item->screenCapture);
    }
    return found;
}

std::function<void()> MenuBarSharingServiceManager::weakly(std::function<void(MenuBarSharingServiceManager&)> action)
{
    // The QPointer becomes null when the manager is destroyed, so a menu entry triggered after
    // that does nothing instead of calling into a dead object.
    return [self = QPointer(this), action = std::move(action)] {
        if (self)
            action(*self);
    };
}

QList<OrvelSharingService*> MenuBarSharingServiceManager::sharingServices(const QList<QUrl>& fileURLs)
{
    assertMainThread("MenuBarSharingServiceManager::sharingServices");
    const QList<std::shared_ptr<ScreenCapture>> found = captures(fileURLs);
    // With no known capture there are no own entries, and the callbacks below may rely on a list
    // that isn't empty.
    if (found.isEmpty())
        return {};
    const LocalSharingServicesFactory factory;
    QList<OrvelSharingService*> services;
    if (m_userAccount->isLoggedIn())
        services.append(factory.makeService(OrvelSharingServiceType::copyLink, false, std::nullopt,
                                            weakly([found](auto& manager) { manager.copyLink(found); })));
    services.append(factory.makeService(OrvelSharingServiceType::copyToClipboard, false, QStringLiteral("Copy to Clipboard (C)"),
                                        weakly([found](auto& manager) { manager.copyToClipboard(found); })));
    // Text is read from one image at a time: two screenshots, or a single capture of another type,
    // get no such entry.
    if (found.size() == 1 && std::dynamic_pointer_cast<Screenshot>(found.first()))
        services.append(factory.makeService(OrvelSharingServiceType::copyText, false, std::nullopt,
                                            weakly([found](auto& manager) { manager.copyText(found.first()); })));
    return services;
}

void MenuBarSharingServiceManager::copyLink(const QList<std::shared_ptr<ScreenCapture>>& captures)
{
    // The links are copied before any upload starts. If that fails, the user sees the error, and
    // nothing is uploaded or reported.
    const auto copied = m_screenCaptureActions->perform(ScreenCaptureAction::copyLink, captures);
    if (!copied) {
        m_alertsPresenter->showError(copied.error().localizedDescription());
        return;
    }
    // Every link on the clipboard must lead somewhere once its upload ends;
    // the uploads leave the clipboard with all the links, and one
    // notification tells of the copy.
    std::shared_ptr<ScreenCapture> firstUploaded;
    // With three captures of which only the second has a working link, the first and third are
    // uploaded and the one notification is about the first. If all have working links, the plain
    // share notification is shown instead.
    for (const std::shared_ptr<ScreenCapture>& capture : captures) {
        const ShareState state = m_shareStates->state(*capture);
        if (linkLeadsToTheFile(state))
            continue;
        // The state was read before this line changes it, because shareCopiedLink is given the
        // state the capture had before it was marked as preparing.
        m_shareStates->setPreparingState(capture);
        m_shareService->shareCopiedLink(capture, state);
        if (!firstUploaded)
            firstUploaded = capture;
    }
    if (firstUploaded)
        m_userNotifications->showNotification(
            linkNotification(true, m_screenCaptureHelper->captureType(firstUploaded->fileURL())), firstUploaded);
    else
        m_userNotifications->showNotification(NotificationType::Kind::share);
    // One copy is reported once, with the first capture standing for the whole list.
    m_localShareActionExecuted.send({OrvelSharingServiceType::copyLink, captures.first()});
}

void MenuBarSharingServiceManager::copyToClipboard(const QList<std::shared_ptr<ScreenCapture>>& captures)
{
    m_screenCaptureActions->perform(ScreenCaptureAction::copy, captures);
    m_userNotifications->showNotification(NotificationType::paste(m_screenCaptureHelper->localizedTitle(*captures.first())),
                                          captures.first());
    m_localShareActionExecuted.send({OrvelSharingServiceType::copyToClipboard, captures.first()});
}

void MenuBarSharingServiceManager::copyText(const std::shared_ptr<ScreenCapture>& screenshot)
{
    // The image is null when the file is missing or can't be decoded. That ends in an alert naming
    // the file, with no recognition and no report.
    const QImage image(screenshot->fileURL().toLocalFile());
    if (image.isNull()) {
        m_alertsPresenter->showError(Strings::text(QStringLiteral("menubar_vc_error_cantCopyTextFromFile")) + QLatin1Char(' ')
                                     + screenshot->fileURL().toString());
        return;
    }
    m_textRecognitionFlowManager.recognizeText(image);
    m_localShareActionExecuted.send({OrvelSharingServiceType::copyText, screenshot});
}

void MenuBarSharingServiceManager::didChoosePlatformService(DesktopSharingService service, const QList<QUrl>& fileURLs)
{
    assertMainThread("MenuBarSharingServiceManager::didChoosePlatformService");
    const QList<std::shared_ptr<ScreenCapture>> found = captures(fileURLs);
    // A service that fails reports nothing, so a listener that closes the popover on a report
    // leaves it open.
    if (found.isEmpty() || !perform(service, found))
        return;
    // Unlike the copy actions, a desktop service is reported once for each capture handed over.
    for (const std::shared_ptr<ScreenCapture>& capture : found)
        m_localShareActionExecuted.send({service, capture});
}

bool MenuBarSharingServiceManager::perform(DesktopSharingService service, const QList<std::shared_ptr<ScreenCapture>>& captures)
{
    switch (service) {
    case DesktopSharingService::open:
        return bool(m_screenCaptureActions->perform(ScreenCaptureAction::open, captures));
    case DesktopSharingService::show:
        return bool(m_screenCaptureActions->perform(ScreenCaptureAction::show, captures));
    case DesktopSharingService::email: {
        QList<QUrl> files;
        for (const std::shared_ptr<ScreenCapture>& capture : captures)
            files.append(capture->fileURL());
        // The mail starter returns nothing, so the true below says only that the request was
        // passed on; a failure is told later through the callback. The callback holds the alerts
        // presenter rather than this manager.
        m_startMail(files, [alerts = m_alertsPresenter.get()](const QString& told) { alerts->showError(told); });
        return true;
    }
    }
    // Reached only by a value outside the cases above. Without a default label, the compiler can
    // warn when a new service has no case.
    return false;
}

} // namespace orvel
