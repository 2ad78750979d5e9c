#include "app/gif/ScreencastActionsExecutor.h"

#include "app/gif/VideoEditorWindowController.h"

#include "Platform/dispatch/MainQueue.h"

#include <QDesktopServices>
#include <QFile>
#include <QPointer>

namespace orvel {

void ScreencastActionsExecutor::execute(ScreencastAction action, const QUrl& movieURL)
{
    assertMainThread("ScreencastActionsExecutor::execute");
    switch (action) {
    case ScreencastAction::copyVideoToClipboard:
        copyVideo(movieURL);
        return;
    case ScreencastAction::uploadToCloud:
        m_screenCapturesManager.uploadScreencastIfSignedIn(movieURL);
        return;
    case ScreencastAction::copyCloudLinkToClipboard:
        copyCloudLink(movieURL);
        return;
    case ScreencastAction::openOrvelEditor:
        openEditor(movieURL);
        return;
    case ScreencastAction::openExternalEditor:
        QDesktopServices::openUrl(movieURL);
        return;
    }
}

void ScreencastActionsExecutor::copyVideo(const QUrl& movieURL)
{
    if (QFile::exists(movieURL.toLocalFile()))
        m_pasteboardHelperService->copy(QList<QUrl>{movieURL});
}

// A link is only worth copying when it will lead somewhere: the movie is
// uploaded or on its way. It is the viewer page's link, the one the upload
// itself puts on the clipboard, so the clipboard does not change under the
// user while the upload runs.
void ScreencastActionsExecutor::copyCloudLink(const QUrl& movieURL)
{
    const Screencast screencast(movieURL);
    switch (m_shareStatesService->state(screencast)) {
    case ShareState::preparingForUploading:
    case ShareState::uploading:
    case ShareState::uploaded:
        break;
    case ShareState::error:
    case ShareState::cancelled:
    case ShareState::notUploaded:
    case ShareState::unknown:
        return;
    }
    if (const std::optional<QUrl> link = m_shareURLHelperService->generateHTMLShareURL(screencast))
        m_pasteboardHelperService->copy(QList<QUrl>{*link});
}

// A trimmed result replaces the recording under its own name.
void ScreencastActionsExecutor::openEditor(const QUrl& movieURL)
{
    VideoEditorWindowController* controller = VideoEditorWindowController::make(
        movieURL, VideoEditorOptions{.deleteInitialFileAfterTrimming = false, .renameTrimmedFileToInitialFileName = true},
        {});
    const QPointer<ScreencastActionsExecutor> weakSelf(this);
    const QPointer<VideoEditorWindowController> weakController(controller);
    controller->setResultCallback([weakSelf, weakController](const VideoEditorResult& result) {
        if (weakSelf)
            weakSelf->m_videoEditorResultHandler.handle(result, weakController);
    });
    controller->showWindow(MiniaturizableWindowController::WindowLevel::normal, std::nullopt);
}

} // namespace orvel
