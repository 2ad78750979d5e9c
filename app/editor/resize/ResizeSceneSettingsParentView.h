#pragma once

namespace orvel {

class ResizeSettingsView;

// The editor, which shows the resize panel over a dark veil. Main thread.
class ResizeSceneSettingsParentView {
public:
    virtual ~ResizeSceneSettingsParentView() = default;

    // Puts the panel on screen, centred over the editor; the parent view takes
    // the panel as its child.
    virtual void showResizeSettings(ResizeSettingsView* settings) = 0;
    // Takes the panel and its veil off the screen.
    virtual void hideResizeSettings() = 0;
};

} // namespace orvel
