#include "app/capture/ScreenshotTaker.h"

namespace orvel {

std::optional<ScreenshotData> ScreenshotTaker::takeFullScreenScreenshot(QScreen*, int)
{
    return std::nullopt;
}

} // namespace orvel
