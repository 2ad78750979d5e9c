#pragma once

class QWidget;

namespace orvel {

// The editor bar, which shows the crop bar in place of its own controls while
// a crop runs. Main thread.
class CropSceneSettingsView {
public:
    virtual ~CropSceneSettingsView() = default;

    // Hides the bar's centred controls and shows the crop bar centred in their
    // place; the bar view takes the crop bar as its child.
    virtual void showCropSettings(QWidget* cropSettings) = 0;
    // Shows the centred controls again and drops the crop bar.
    virtual void hideCropSettings() = 0;
};

} // namespace orvel
