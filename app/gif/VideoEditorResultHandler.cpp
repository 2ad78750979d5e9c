#include "app/gif/VideoEditorResultHandler.h"

namespace orvel {

void VideoEditorResultHandler::handle(const VideoEditorResult& result, VideoEditorWindowController* windowController)
{
    if (windowController)
        windowController->close();
    if (result.isCancelled())
        return;
    const ScreenCaptureStoreService::FileResult moved = m_store->moveIntoLibrary(*result.trimmedFileURL);
    if (!moved)
        m_alertsPresenter->showError(ErrorValue(moved.error()));
}

} // namespace orvel
