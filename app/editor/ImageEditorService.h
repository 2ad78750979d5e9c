#pragma once

#include "app/core/analytics/ActionProperty.h"

#include "OrvelShared/foundation/logging/LogService.h"
#include "Platform/container/ServiceContainer.h"

#include <QImage>
#include <QRect>
#include <QUrl>

#include <optional>
#include <variant>

class QScreen;

namespace orvel {

// Why an image editor opens: to edit a file of the library, a window capture
// the screenshot tool wrote (whose file the editor then looks after), a
// selection the screenshot tool captured, a selection pinned as a floating
// picture over the place it was taken from, or the cropped or resized image
// of another editor.
enum class ImageEditorMode {
    captureScreenshot,
    pinnedWindow,
    capturedWindow,
    editExistingImage,
    croppedImage,
    resizedImage
};

// How an image editor treats its image; nothing set means the image's own
// values. The analytics properties of the capture travel with it.
struct ImageEditorOptions {
    // Dots per inch of the image; none reads them from the image file, if any.
    std::optional<qreal> dpi;
    // Pixels per window point of a picture in memory; none counts as 1.
    std::optional<qreal> scale;
    std::optional<AnalyticsProperties> annotateProperties;
};

// What an editor opens: a picture in memory or an image file.
struct ImageEditorInputImageSource {
    std::variant<QImage, QUrl> content;

    static ImageEditorInputImageSource image(const QImage& image) { return {image}; }
    static ImageEditorInputImageSource url(const QUrl& fileURL) { return {fileURL}; }
};

// The image editor's windows, as the rest of the application sees them.
// Main thread only.
class ImageEditorService {
public:
    virtual ~ImageEditorService() = default;

    // Opens an editor window for the picture or the file, at the frame or on the screen.
    void openEditor(const ImageEditorInputImageSource& source, const std::optional<QRect>& windowFrame,
                    QScreen* screen, ImageEditorMode mode, const ImageEditorOptions& options)
    {
        if (const auto* image = std::get_if<QImage>(&source.content))
            openImageEditor(*image, windowFrame, screen, mode, options);
        else
            openEditor(std::get<QUrl>(source.content), windowFrame, screen, mode, options);
    }
    virtual void openEditor(const QUrl& imageURL, const std::optional<QRect>& windowFrame, QScreen* screen,
                            ImageEditorMode mode, const ImageEditorOptions& options) = 0;
    // An editor of a picture in memory, which is in no file. An editor that
    // opens only files leaves the picture alone.
    virtual void openImageEditor(const QImage& /*image*/, const std::optional<QRect>& /*windowFrame*/,
                                 QScreen* /*screen*/, ImageEditorMode /*mode*/, const ImageEditorOptions& /*options*/)
    {
    }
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
    void openImageEditor(const QImage& image, const std::optional<QRect>& windowFrame, QScreen*, ImageEditorMode mode,
                         const ImageEditorOptions&) override
    {
        const QString kind = mode == ImageEditorMode::pinnedWindow ? QStringLiteral("pinned")
                                                                   : QStringLiteral("captured");
        const QString place = windowFrame ? QStringLiteral(" at %1, %2, %3 x %4")
                                                .arg(windowFrame->x())
                                                .arg(windowFrame->y())
                                                .arg(windowFrame->width())
                                                .arg(windowFrame->height())
                                          : QString();
        m_logService->info(QStringLiteral("The image editor is not available yet: a picture of %1 x %2 pixels (%3%4) "
                                          "is not shown")
                               .arg(image.width())
                               .arg(image.height())
                               .arg(kind, place),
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
