#pragma once

#include "app/core/analytics/ActionProperty.h"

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
    // An editor of a picture in memory, which is in no file.
    virtual void openImageEditor(const QImage& image, const std::optional<QRect>& windowFrame, QScreen* screen,
                                 ImageEditorMode mode, const ImageEditorOptions& options) = 0;
    // Takes key focus and annotation mode away from every open editor window.
    virtual void resignEditorWindows() = 0;
    // While false, editor windows do not take key focus.
    virtual bool enableBecomeKeyEvents() const = 0;
    virtual void setEnableBecomeKeyEvents(bool enabled) = 0;
};

} // namespace orvel
