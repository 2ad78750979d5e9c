#pragma once

class QImage;
class QRect;
class QSize;
class QWidget;

namespace orvel {

// Receives what an editor makes for a new editor: a cropped or a resized copy
// of its image. The editor that made it stays open.
class ImageEditorViewModelDelegate {
public:
    virtual ~ImageEditorViewModelDelegate() = default;

    // The crop of the rectangle (image pixels) of the editor in the window.
    virtual void imageEditorDidCropImage(const QImage& image, QWidget* window, const QRect& rect) = 0;
    // The image resized to the size (pixels) in the editor of the window.
    virtual void imageEditorDidResizeImage(const QImage& image, QWidget* window, const QSize& size) = 0;
};

} // namespace orvel
