#pragma once

namespace orvel {

class InputSelectionView;

// The presses on the camera and microphone controls, each with the control's
// number (InputSelectionView::Control).
class InputSelectionViewDelegate {
public:
    virtual ~InputSelectionViewDelegate() = default;

    virtual void inputSelectionViewButtonPressed(InputSelectionView& view, int control) = 0;
    virtual void inputSelectionViewDropdownPressed(InputSelectionView& view, int control) = 0;
};

} // namespace orvel
