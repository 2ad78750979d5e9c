#include "app/capture/CaptureWindowsService.h"

#include "Platform/dispatch/MainQueue.h"

#include <QFileInfo>

namespace orvel {

void CaptureWindowsManager::handleCapturedWindow(const std::optional<QUrl>& fileURL, QScreen* screen)
{
    assertMainThread("CaptureWindowsManager::handleCapturedWindow");
    if (!fileURL) {
        m_alertPresenterService->showError(QStringLiteral("Error capturing window. URL is nil"));
        return;
    }
    const QString path = fileURL->toLocalFile();
    if (!QFileInfo::exists(path)) {
        m_logService->debug(QStringLiteral("Window capture file doesn't exist at %1. A user might have cancelled "
                                           "without capturing a window.")
                                .arg(path),
                            true);
        return;
    }
    // The file stays where the tool wrote it: the editor decides its fate.
    m_imageEditorService->openEditor(*fileURL, std::nullopt, screen, ImageEditorMode::capturedWindow, {});
}

} // namespace orvel
