#pragma once

class QWidget;

namespace orvel {

// What the bar above an editor window reports: its presses, nothing more. The
// editor's view model decides what they do.
class ImageEditorBarDelegate {
public:
    virtual ~ImageEditorBarDelegate() = default;

    virtual void imageEditorBarDidPressClose() = 0;
    // A press on the drag handle: the image is dragged out from that source.
    virtual void imageEditorBarStartDrag(QWidget* source) = 0;
    virtual void imageEditorBarDidPressCrop() = 0;
    virtual void imageEditorBarDidPressRotateLeft() = 0;
    virtual void imageEditorBarDidPressRotateRight() = 0;
    virtual void imageEditorBarDidPressResize() = 0;
};

} // namespace orvel
