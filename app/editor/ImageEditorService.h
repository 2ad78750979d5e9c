#pragma once

#include "OrvelShared/foundation/logging/LogService.h"
#include "Platform/container/ServiceContainer.h"

#include <QRect>
#include <QUrl>

#include <optional>

class QScreen;

namespace orvel {

// Why an image editor opens: to edit a file of the library, or a window
// capture the screenshot tool wrote, whose file the editor then looks after.
enum class ImageEditorMode { editExistingImage, capturedWindow };

// How an image editor treats its image; nothing set means the image's own values.
struct ImageEditorOptions {
    std::optional<qreal> dpi;
    std::optional<qreal> scale;
};

// The image editor's windows, as the rest of the application sees them.
// Main thread only.
class ImageEditorService {
public:
    virtual ~ImageEditorService() = default;

    // Opens an editor window for the image file, at the frame or on the screen.
    virtual void openEditor(const QUrl& imageURL, const std::optional<QRect>& windowFrame, QScreen* screen,
                            ImageEditorMode mode, const ImageEditorOptions& options) = 0;
    // Takes key focus and annotation mode away from every open editor window.
    virtual void resignEditorWindows() = 0;
    // While false, editor windows do not take key focus.
    virtual bool enableBecomeKeyEvents() const = 0;
    virtual void setEnableBecomeKeyEvents(bool enabled) = 0;
};

// Until the image editor lands there are no editor windows: opening one is
// only named in the log.
class ImageEditorManager final : public ImageEditorService {
public:
    void openEditor(const QUrl& imageURL, const std::optional<QRect>&, QScreen*, ImageEditorMode,
                    const ImageEditorOptions&) override
    {
        m_logService->info(
            QStringLiteral("The image editor is not available yet: %1 stays as it is").arg(imageURL.toLocalFile()),
            true, {});
    }
    void resignEditorWindows() override {}
    bool enableBecomeKeyEvents() const override { return m_enableBecomeKeyEvents; }
    void setEnableBecomeKeyEvents(bool enabled) override { m_enableBecomeKeyEvents = enabled; }

private:
    LazyInjected<LogService> m_logService{QStringLiteral("logService")};
    bool m_enableBecomeKeyEvents = true;
};

} // namespace orvel
