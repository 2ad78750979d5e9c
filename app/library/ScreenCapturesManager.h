#pragma once

#include "app/core/system/AlertsPresenterService.h"
#include "app/core/system/UserNotificationsService.h"
#include "app/library/ScreenCaptureStoreService.h"
#include "app/sharing/PasteboardHelperService.h"
#include "app/sharing/ShareService.h"
#include "app/sharing/ShareStatesService.h"

#include "OrvelShared/foundation/account/UserAccountStoreService.h"
#include "Platform/container/ServiceContainer.h"

#include <QUrl>

namespace orvel {

// Takes a finished capture file that lies outside the library into it, then
// starts its upload when someone is signed in, or otherwise puts it on the
// clipboard and tells the user. Keeps no state: each caller makes its own.
class ScreenCapturesManager {
public:
    // A finished recording: moved into the library, then uploaded or copied.
    // A recording that can't be moved in stays where it is, and the user is
    // told why. Main thread.
    void handleRecordedScreencast(const QUrl& fileURL);
    // Starts the upload of a recording in the library when someone is signed
    // in; returns whether it started. Any thread.
    bool uploadScreencastIfSignedIn(const QUrl& fileURL);
    // Puts the file on the clipboard, and with notify a notification about the
    // saved recording after it worked. Returns whether the clipboard took it.
    // Main thread.
    bool copyToPasteboard(const QUrl& fileURL, bool notify);
    // A file from the exchange folder: copied into the library and shared when
    // someone is signed in. Returns whether the copy is in the library, so that
    // the caller deletes the original only then. Any thread.
    bool handleSharedFile(const QUrl& fileURL);

private:
    LazyInjected<ShareService> m_shareService{QStringLiteral("shareService")};
    LazyInjected<ScreenCaptureStoreService> m_store{QStringLiteral("screenCaptureStoreService")};
    LazyInjected<ShareStatesService> m_shareStatesService{QStringLiteral("shareStatesService")};
    LazyInjected<PasteboardHelperService> m_pasteboardHelper{QStringLiteral("pasteboardHelperService")};
    LazyInjected<UserAccountStoreService> m_userStore{QStringLiteral("userAccountStoreService")};
    LazyInjected<UserNotificationsService> m_userNotificationsSender{QStringLiteral("userNotificationsService")};
    LazyInjected<AlertsPresenterService> m_alertsPresenter{QStringLiteral("alertsPresenterService")};
};

} // namespace orvel
