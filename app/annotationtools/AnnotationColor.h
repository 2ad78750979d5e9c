#pragma once

#include "Annotations/model/ModelColor.h"

#include "app/core/hotkeys/HotKeyChar.h"

#include <QString>

namespace orvel {

// An entry of the annotation tools' colour palette: its identity (hosts and
// pickers find an entry by it, never by its colour), the colour, and the key
// that picks it.
struct AnnotationColor {
    int id = 0;
    ModelColor color;
    HotKeyChar hotkey = HotKeyChar::one;

    bool operator==(const AnnotationColor&) const = default;
};

// The entry's three fields, for log lines.
QString description(const AnnotationColor& color);

} // namespace orvel
