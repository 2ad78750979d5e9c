#pragma once

#include "app/capture/ScreenshotData.h"
#include "app/core/settings/CaptureInputTypes.h"

#include "OrvelShared/foundation/logging/LogService.h"
#include "Platform/container/ServiceContainer.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QUrl>

#include <optional>

class QScreen;

namespace orvel {

enum class ScreenCaptureState { hidden, selection, recording, paused };

// The selection overlay, the recording controls and what follows a capture.
// Main thread.
//
// Until the scene itself lands it stays hidden: every entry point only says
// in the log that it is not available yet.
class ScreenCaptureScene {
public:
    ScreenCaptureScene() = default;
    virtual ~ScreenCaptureScene() = default;

    ScreenCaptureScene(const ScreenCaptureScene&) = delete;
    ScreenCaptureScene& operator=(const ScreenCaptureScene&) = delete;

    virtual ScreenCaptureState state() const { return ScreenCaptureState::hidden; }

    // Shows a screenshot of the screenshot tool in the selection overlay or
    // the image editor.
    virtual void didTakeScreenshot(const ScreenshotData& data);
    // The application's own area selection over a frozen picture of the screen
    // under the pointer, starting with a rectangle of the size.
    virtual void startAreaSelection(const QSizeF& size);
    // Opens the selection overlay on the screen with the rectangle; a mode
    // replaces the stored capture mode.
    virtual void startSelection(QScreen* screen, const std::optional<QImage>& frozenImage,
                                const std::optional<CaptureModeType>& mode, const QRectF& selectionRect);
    // Stops the running recording.
    virtual void stopScreencast();

private:
    void reportUnavailable(const char* entryPoint);

    LazyInjected<LogService> m_logService{QStringLiteral("logService")};
};

} // namespace orvel
