#pragma once

class QUrl;

namespace orvel {

class ImageSocialEditorCanvasView;

// Told by the canvas of the social image editor what happened to it; main thread.
class ImageSocialEditorCanvasViewDelegate {
public:
    virtual ~ImageSocialEditorCanvasViewDelegate() = default;

    // The canvas shows a new image.
    virtual void canvasViewDidPlaceImage(ImageSocialEditorCanvasView* canvasView) = 0;
    // A single file was dropped; returns whether it was taken.
    virtual bool canvasViewDidReceiveFileURL(ImageSocialEditorCanvasView* canvasView, const QUrl& fileURL) = 0;
};

} // namespace orvel
