/*
 * Checks a capture's URL, then its file, then the decoded image, and stops at the first that is
 * missing, so the editor opens only from the reader's callback and only with a real picture.
 */
#include "app/capture/CaptureWindowsService.h"

#include "Platform/dispatch/MainQueue.h"

#include <QFileInfo>
#include <QPointer>
#include <QScreen>

namespace orvel {

void CaptureWindowsManager::handleCapturedWindow(const std::optional<QUrl>& fileURL, QScreen* screen)
{
    assertMainThread("CaptureWindowsManager::handleCapturedWindow");
    if (!fileURL) {
        m_alertPresenterService->showError(QStringLiteral("The window could not be captured: no picture file was written."));
        return;
    }
    // A URL that is not a local file gives an empty path and ends below as a cancelled capture.
    const QString path = fileURL->toLocalFile();
    if (!QFileInfo::exists(path)) {
        m_logService->debug(QStringLiteral("Window capture file doesn't exist at %1. A user might have cancelled "
                                           "without capturing a window.")
                                .arg(path),
                            true);
        return;
    }
    // The editor gets the picture in memory, so the file can go at once.
    m_fileReader.take(*fileURL, [editor = m_imageEditorService.get(), log = m_logService.get(), path,
                                 editorScreen = QPointer<QScreen>(screen)](const QImage& image) {
        if (image.isNull()) {
            log->debug(QStringLiteral("Window capture file at %1 holds no picture").arg(path), true);
            return;
        }
        // If the screen has gone by the time the callback runs, the QPointer gives null rather
        // than a dangling pointer.
        editor->openEditor(ImageEditorInputImageSource::image(image), std::nullopt, editorScreen,
                           ImageEditorMode::capturedWindow, {});
    });
}

} // namespace orvel
