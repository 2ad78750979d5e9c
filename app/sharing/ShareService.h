#pragma once

#include "app/core/system/NotificationType.h"
#include "app/sharing/ShareStatesService.h"

#include "OrvelShared/foundation/captures/GIF.h"
#include "OrvelShared/foundation/captures/Screencast.h"
#include "OrvelShared/foundation/captures/Screenshot.h"

#include <functional>
#include <memory>
#include <optional>

namespace orvel {

// Uploads captures to the cloud service and shares their links.
class ShareService {
public:
    virtual ~ShareService() = default;

    // Held weakly.
    virtual void setShareStatesService(std::weak_ptr<ShareStatesService> shareStates) = 0;
    // Queues an upload of the screenshot and returns at once. The upload may
    // carry another file name than the file's; the notification, when given,
    // tells the user that the upload started.
    virtual void uploadScreenshot(const Screenshot& screenshot, const std::optional<QString>& fileName,
                                  const std::optional<NotificationType>& notification) = 0;
    // An upload under the file's own name, without a notification.
    void uploadScreenshot(const Screenshot& screenshot) { uploadScreenshot(screenshot, std::nullopt, std::nullopt); }
    // Queues an upload of the capture by its kind and returns at once; its
    // link goes to the clipboard and the user hears that it is ready.
    virtual void share(const std::shared_ptr<ScreenCapture>& screenCapture) = 0;
    // The same upload for a capture whose link the caller has put on the
    // clipboard, with others perhaps, and has told the user of: the upload
    // leaves both alone until it ends. The state is the one the caller saw:
    // a capture never checked (unknown) may be on the service already, which
    // is asked first; the capture is uploaded only when it does not hold it.
    virtual void shareCopiedLink(const std::shared_ptr<ScreenCapture>& screenCapture, ShareState seenState) = 0;
    // The same upload as share() for one of many files handed over together
    // (shared from other programs, dropped on Orvel), not one the user picked
    // in Orvel: among many, its outcome is told together with the others'.
    virtual void shareAmongOthers(const std::shared_ptr<ScreenCapture>& screenCapture) { share(screenCapture); }
    // Queues an upload of a converted GIF, announced as a GIF upload.
    void uploadGIF(const GIF& gif) { share(std::make_shared<GIF>(gif)); }
    // Queues an upload of the recording with its preview picture and web page.
    virtual void uploadScreencast(const Screencast& screencast) = 0;
    // Queues the deletion of the capture's uploaded copy.
    virtual void deleteCapture(const std::shared_ptr<ScreenCapture>& screenCapture) = 0;
    // Cancels the running upload of the file. A service that runs no uploads
    // has none to cancel.
    virtual void cancelUpload(const QUrl& fileURL) { Q_UNUSED(fileURL) }
    // Asks the server whether the capture is uploaded and records the state
    // it finds: uploaded, or notUploaded when the server refuses (403). A
    // service without a server finds nothing.
    virtual void checkRemoteItem(const std::shared_ptr<ScreenCapture>& screenCapture) { Q_UNUSED(screenCapture) }
    // The program ends: the running uploads are cancelled, their links
    // leave the clipboard, and what the service holds of them is withdrawn,
    // waiting up to a bound for its answers. Later uploads are refused. Main
    // thread.
    virtual void endUploadsBeforeQuit() {}
    // The user signs out: the running uploads are cancelled and withdrawn
    // while the account key is still there; signOut, which drops it, runs
    // on the main thread once the service answered, or after a bound. At
    // once when no upload runs. Main thread.
    virtual void endUploadsBeforeSignOut(std::function<void()> signOut) { signOut(); }
    // Signed in: asks the service again to withdraw what an earlier run
    // could not, off the main thread.
    virtual void withdrawLeftUploads() {}
    // The library's folder no longer holds the files (told by the capture
    // store, whose delegate this is): their share states go.
    virtual void libraryDidRemoveFiles(const QList<QUrl>& fileURLs) = 0;
};

} // namespace orvel
