#pragma once

#include "app/core/settings/SettingsTypes.h"

#include <QRectF>

namespace orvel {

// Fits a preset's ratio into a selection and a screen.
class SelectionPresetProcessor {
public:
    // The rectangle of the preset for the selection: freeform and fullScreen
    // keep it; a ratio keeps its height (fitting by height) or its width,
    // centred on it, when that fits in the bounds, and is otherwise the
    // largest fit in the bounds.
    static QRectF frame(SelectionPresetType preset, bool fitByHeight, const QRectF& selection, const QRectF& bounds);

    // The largest rectangle of whole steps of the ratio, centred in the
    // bounds; the bounds themselves for a ratio with a side of 0 or less, or
    // bounds too small for one step.
    static QRectF largestFit(int widthSide, int heightSide, const QRectF& bounds);
};

} // namespace orvel
