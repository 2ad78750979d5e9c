#pragma once

#include "app/capture/ScreenCaptureScene.h"

#include "OrvelShared/foundation/logging/LogService.h"
#include "Platform/container/ServiceContainer.h"

#include <optional>

class QScreen;

namespace orvel {

// Takes screenshots of whole displays and writes them as image files.
//
// Until the capture scene lands it takes none: each call gives no screenshot
// and says so in the log.
class ScreenshotTaker {
public:
    ScreenshotTaker() = default;
    virtual ~ScreenshotTaker() = default;

    ScreenshotTaker(const ScreenshotTaker&) = delete;
    ScreenshotTaker& operator=(const ScreenshotTaker&) = delete;

    // Captures the screen's display, its pixels divided by the divisor, and
    // writes it as "Screen Shot <date>" in the stored image format.
    virtual std::optional<ScreenshotData> takeFullScreenScreenshot(QScreen* screen, int dpiDivisor);

private:
    LazyInjected<LogService> m_logService{QStringLiteral("logService")};
};

} // namespace orvel
