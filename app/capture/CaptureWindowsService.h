#pragma once

#include "app/capture/ToolFileReader.h"
#include "app/core/system/AlertsPresenterService.h"
#include "app/editor/ImageEditorService.h"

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

    // Opens the picture of the captured window's file in the image editor on
    // the screen (or where the editor chooses without one), and removes the
    // file: it lies in the cache folder and nobody else uses it. No URL is an
    // error shown to the user; a missing file means the user cancelled, which
    // is only logged.
    virtual void handleCapturedWindow(const std::optional<QUrl>& fileURL, QScreen* screen) = 0;
};

class CaptureWindowsManager final : public CaptureWindowsService {
public:
    void handleCapturedWindow(const std::optional<QUrl>& fileURL, QScreen* screen) override;

private:
    Injected<LogService> m_logService{QStringLiteral("logService")};
    LazyInjected<AlertsPresenterService> m_alertPresenterService{QStringLiteral("alertsPresenterService")};
    LazyInjected<ImageEditorService> m_imageEditorService{QStringLiteral("imageEditorService")};
    ToolFileReader m_fileReader;
};

} // namespace orvel
