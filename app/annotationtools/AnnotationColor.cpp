/*
 * Formats a palette entry as one line of text, with the colour as red, green, blue and alpha and
 * the hotkey as its raw value.
 */
#include "app/annotationtools/AnnotationColor.h"

namespace orvel {

QString description(const AnnotationColor& color)
{
    return QStringLiteral("AnnotationColor(id: %1, color: (%2, %3, %4, %5), hotkey: %6)")
        .arg(color.id)
        .arg(color.color.red())
        .arg(color.color.green())
        .arg(color.color.blue())
        .arg(color.color.alpha())
        .arg(HotKeyChars::rawValue(color.hotkey));
}

} // namespace orvel
