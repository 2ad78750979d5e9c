#pragma once

namespace orvel {

// How the editor windows stand: above other windows, or among them.
enum class ImageEditorWindowLevel { normal, floating };

// What an editor's view controller asks of the editor manager.
class ImageEditorViewControllerDelegate {
public:
    virtual ~ImageEditorViewControllerDelegate() = default;

    // Puts the windows of every open editor on that level: normal while a
    // program chosen for sharing takes over, floating again once an editor
    // becomes active.
    virtual void setEditorWindowsLevel(ImageEditorWindowLevel level) = 0;
};

} // namespace orvel
