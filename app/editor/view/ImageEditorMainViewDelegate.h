#pragma once

class QWidget;

namespace orvel {

// What the editor's main view reports: its buttons and a move of its control
// bar. Implemented by the editor's view controller.
class ImageEditorMainViewDelegate {
public:
    virtual ~ImageEditorMainViewDelegate() = default;

    virtual void recognizeTextPressed() = 0;
    virtual void redactEmailsPressed() = 0;
    // The share button; menus open at the sender.
    virtual void sharePressed(QWidget* sender) = 0;
    // The pick-filter button.
    virtual void pickFilterPressed(QWidget* sender) = 0;
    // People dragged the control bar by its handle.
    virtual void annotationsBarDidMove() = 0;
};

} // namespace orvel
