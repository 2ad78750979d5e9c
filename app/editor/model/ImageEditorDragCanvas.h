#pragma once

class QWidget;

namespace orvel {

// The editor whose window turns transparent while its image is dragged out.
class ImageEditorDragCanvas {
public:
    virtual ~ImageEditorDragCanvas() = default;

    // The top-level window that shows the editor; none once it is gone.
    virtual QWidget* canvasWindow() const = 0;
};

} // namespace orvel
