#pragma once

#include "app/annotationtools/AnnotationColor.h"

#include <QColor>
#include <QString>

namespace orvel {

// A palette entry as the pickers show it: its colour and the label of the key
// that picks it ("1").
struct ColorPickerItem {
    QColor color;
    QString hotKeyString;

    static ColorPickerItem from(const AnnotationColor& entry);

    bool operator==(const ColorPickerItem&) const = default;
};

// The text that names a key in the annotation tools' labels and menus: the
// lower-case letter or the digit of those keys ("a", "1"), the key's name for
// the others ("Return").
QString hotKeyLabel(HotKeyChar key);

} // namespace orvel
