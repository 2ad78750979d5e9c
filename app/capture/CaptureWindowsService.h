#pragma once

#include "OrvelShared/foundation/logging/LogService.h"
#include "Platform/container/ServiceContainer.h"

#include <QUrl>

#include <optional>

class QScreen;

namespace orvel {

// Takes over a window capture of the screenshot tool. Main thread only.
class CaptureWindowsService {
public:
    virtual ~CaptureWindowsService() = default;

    // Opens the captured window's file in the image editor, on the screen
    // given (or the screen under the pointer); reports a missing file itself.
    virtual void handleCapturedWindow(const std::optional<QUrl>& fileURL, QScreen* screen) = 0;
};

// Until the image editor lands, the capture is only named in the log.
class CaptureWindowsManager final : public CaptureWindowsService {
public:
    void handleCapturedWindow(const std::optional<QUrl>& fileURL, QScreen* screen) override;

private:
    Injected<LogService> m_logService{QStringLiteral("logService")};
};

} // namespace orvel
