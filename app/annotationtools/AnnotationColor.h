#pragma once

#include "Annotations/model/ModelColor.h"

#include "app/core/hotkeys/HotKeyChar.h"

namespace orvel {

// An entry of the annotation tools' colour palette: its position in the
// palette (from 0), the colour, and the key that picks it.
struct AnnotationColor {
    int id = 0;
    ModelColor color;
    HotKeyChar hotkey = HotKeyChar::one;

    bool operator==(const AnnotationColor&) const = default;
};

} // namespace orvel
