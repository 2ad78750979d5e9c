#pragma once

#include "app/core/settings/CaptureInputTypes.h"

namespace orvel {

class AnyModeSelectionView;

// Receives the capture mode picked in a mode selector. Main thread.
class ModeSelectionViewDelegate {
public:
    virtual ~ModeSelectionViewDelegate() = default;

    virtual void modeSelectionView(AnyModeSelectionView& view, CaptureModeType mode) = 0;
};

} // namespace orvel
