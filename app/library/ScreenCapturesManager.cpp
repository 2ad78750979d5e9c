/*
 * Brings a file into the library through the store first, and only then starts an upload or a
 * clipboard copy. Those later steps use the URL the store returned, since the file may have
 * received a numbered name on arrival. When the store fails, nothing is uploaded or copied to the
 * clipboard.
 */
#include "app/library/ScreenCapturesManager.h"

#include "OrvelShared/foundation/strings/Strings.h"

#include "OrvelShared/foundation/extensions/StandardOutput.h"
#include "Platform/dispatch/MainQueue.h"

#include <QDir>

namespace orvel {

void ScreenCapturesManager::handleRecordedScreencast(const QUrl& fileURL)
{
    assertMainThread("ScreenCapturesManager::handleRecordedScreencast");
    const ScreenCaptureStoreService::FileResult moved = m_store->moveIntoLibrary(fileURL);
    if (!moved) {
        const QString reason = moved.error().localizedDescription();
        printLine(reason);
        // Both values go into one arg call, so a "%2" inside the reason is not taken for the
        // path's placeholder.
        m_alertsPresenter->showError(Strings::text(QStringLiteral("recording_not_saved_message"))
                                         .arg(reason, QDir::toNativeSeparators(fileURL.toLocalFile())));
        return;
    }
    // False means nobody is signed in; an upload that fails after starting does not lead to the
    // clipboard copy.
    if (!uploadScreencastIfSignedIn(moved.value()))
        copyToPasteboard(moved.value(), true);
}

bool ScreenCapturesManager::uploadScreencastIfSignedIn(const QUrl& fileURL)
{
    if (!m_userStore->isLoggedIn())
        return false;
    const auto screencast = std::make_shared<Screencast>(fileURL);
    // Set before the upload starts, so it can't overwrite a state the upload sets.
    m_shareStatesService->setState(ShareState::preparingForUploading, screencast);
    m_shareService->uploadScreencast(*screencast);
    return true;
}

bool ScreenCapturesManager::copyToPasteboard(const QUrl& fileURL, bool notify)
{
    const bool copied = m_pasteboardHelper->copy(QList<QUrl>{fileURL});
    if (copied && notify)
        m_userNotificationsSender->showNotification(NotificationType::Kind::savedScreencast,
                                                    std::make_shared<Screencast>(fileURL));
    return copied;
}

bool ScreenCapturesManager::handleSharedFile(const QUrl& fileURL)
{
    const ScreenCaptureStoreService::FileResult copied = m_store->copyIntoLibrary(fileURL);
    if (!copied) {
        printLine(copied.error().localizedDescription());
        return false;
    }
    if (m_userStore->isLoggedIn()) {
        // Shared files vary in kind, so the store picks the model by extension: "mp4" gives a
        // screencast, "jpg" an other item.
        const std::shared_ptr<ScreenCapture> capture = m_store->screenCapture(copied.value());
        m_shareStatesService->setPreparingState(capture);
        m_shareService->shareAmongOthers(capture);
    }
    return true;
}

} // namespace orvel
