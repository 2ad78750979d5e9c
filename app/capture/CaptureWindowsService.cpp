#include "app/capture/CaptureWindowsService.h"

namespace orvel {

void CaptureWindowsManager::handleCapturedWindow(const std::optional<QUrl>& fileURL, QScreen*)
{
    if (!fileURL) {
        m_logService->info(QStringLiteral("No window was captured"), true, {});
        return;
    }
    m_logService->info(QStringLiteral("The image editor is not available yet for the captured window"), true, {});
}

} // namespace orvel
