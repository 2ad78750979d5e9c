#pragma once

#include "OrvelShared/foundation/logging/LogService.h"
#include "Platform/container/ServiceContainer.h"
#include "Platform/core/Result.h"

#include <QMetaType>
#include <QRectF>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace orvel {

namespace Screenshots {

// What the screenshot tool wrote for an area: the temporary image file and the
// rectangle that was selected, when the tool reports one.
struct Screenshot {
    QUrl url;
    std::optional<QRectF> rect;

    bool operator==(const Screenshot&) const = default;
};

} // namespace Screenshots

struct ScreenshotParams {
    // The rectangle the selection starts with.
    std::optional<QRectF> selectionRect;
};

enum class ScreenshotError {
    terminationStatusNotZero,
    screenshotDirectoryIsInvalid,
    userCancelled,
    // This build has no screenshot tool yet.
    toolUnavailable,
};

QString localizedDescription(ScreenshotError error);

// Drives the desktop's screenshot tool for an interactive area or window
// selection. The tool runs off the main thread; each completion runs exactly
// once, on the main thread.
//
// Until the tool itself lands, every capture ends at once with
// toolUnavailable (or no window), after one log line.
class ScreenshotCLI {
public:
    using ScreenshotCompletion = std::function<void(Result<Screenshots::Screenshot, ScreenshotError>)>;
    using WindowCompletion = std::function<void(std::optional<QUrl>)>;

    ScreenshotCLI() = default;
    virtual ~ScreenshotCLI() = default;

    ScreenshotCLI(const ScreenshotCLI&) = delete;
    ScreenshotCLI& operator=(const ScreenshotCLI&) = delete;

    // Read by the next capture: play the capture sound; keep the window shadow.
    bool soundEnabled() const { return m_soundEnabled; }
    void setSoundEnabled(bool enabled) { m_soundEnabled = enabled; }
    bool windowShadowEnabled() const { return m_windowShadowEnabled; }
    void setWindowShadowEnabled(bool enabled) { m_windowShadowEnabled = enabled; }

    virtual void createScreenshot(const std::optional<ScreenshotParams>& params, ScreenshotCompletion completion);
    virtual void captureWindow(WindowCompletion completion);

    // X11 asks no permission for reading input events, so nothing is requested.
    static void requestNeededPermissions() {}

private:
    Injected<LogService> m_logService{QStringLiteral("logService")};
    bool m_soundEnabled = true;
    bool m_windowShadowEnabled = true;
};

} // namespace orvel

Q_DECLARE_METATYPE(orvel::Screenshots::Screenshot)
