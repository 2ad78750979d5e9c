#include "app/capture/ScreenshotTaker.h"

namespace orvel {

std::optional<ScreenshotData> ScreenshotTaker::takeFullScreenScreenshot(QScreen*, int)
{
    m_logService->info(QStringLiteral("The full-screen capture is not available yet"), true, {});
    return std::nullopt;
}

} // namespace orvel
