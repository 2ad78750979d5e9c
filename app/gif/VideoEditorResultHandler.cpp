/*
 * Closes the editor window first, whatever the result, then acts on it: a failure is shown, a
 * cancellation ends there, and a finished movie is renamed within its folder and passed on to the
 * captures manager.
 */
#include "app/gif/VideoEditorResultHandler.h"

#include "Platform/dispatch/MainQueue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orvel {

void VideoEditorResultHandler::handle(const VideoEditorResult& result, VideoEditorWindowController* windowController)
{
    assertMainThread("VideoEditorResultHandler::handle");
    if (windowController)
        windowController->close();
    if (result.isFailure()) {
        m_alertsPresenter->showError(ErrorValue(result.error()));
        return;
    }
    const VideoEditorOutput& output = result.value();
    if (output.type == VideoEditorResultType::cancelled)
        return;
    const QString trimmedPath = output.videoFileURL.toLocalFile();
    const QString newPath =
        QFileInfo(trimmedPath).dir().filePath(m_screencaptureHelper->fileName(QStringLiteral("Screen Cast"), QStringLiteral("mp4")));
    // The manager gets the new path, so the rename has to succeed first; otherwise the error is
    // shown and nothing is handed over.
    QFile trimmed(trimmedPath);
    // A file of that name is never replaced.
    if (!trimmed.rename(newPath)) {
        m_alertsPresenter->showError(trimmed.errorString());
        return;
    }
    m_screencapturesManager.handleRecordedScreencast(QUrl::fromLocalFile(newPath));
}

} // namespace orvel
