/*
 * Turns a palette entry into the colour and the key label that a swatch shows.
 */
#include "app/annotationtools/ColorPickerItem.h"

namespace orvel {

ColorPickerItem ColorPickerItem::from(const AnnotationColor& entry)
{
    return {toQColor(entry.color), hotKeyLabel(entry.hotkey)};
}

QString hotKeyLabel(HotKeyChar key)
{
    const QString raw = HotKeyChars::rawValue(key);
    // The size test comes first, so front() is not reached for an empty string.
    if (raw.size() == 1 && raw.front().isLetterOrNumber())
        return raw;
    return HotKeyChars::displayName(key);
}

} // namespace orvel
