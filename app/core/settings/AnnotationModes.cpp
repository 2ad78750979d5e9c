/*
 * Ties each annotation mode to its title text and its shortcut. One switch in facts() holds both,
 * so that title() and shortcutKey() cannot disagree about which modes exist.
 */
#include "app/core/settings/AnnotationModes.h"

#include "OrvelShared/foundation/strings/Strings.h"

namespace orvel::AnnotationModes {

namespace {

struct ModeFacts {
    const char* titleKey;
    ShortcutKey shortcut;
};

ModeFacts facts(AnnotationMode mode)
{
    // Left without a default so that compilers can warn when a new mode has no case here.
    switch (mode) {
    case AnnotationMode::arrow:
        return {"annotation_window_arrow", ShortcutKey::annotationTypeArrow};
    case AnnotationMode::rectangle:
        return {"annotation_window_rectangle", ShortcutKey::annotationTypeRectangle};
    case AnnotationMode::pen:
        return {"annotation_window_pen", ShortcutKey::annotationTypePen};
    case AnnotationMode::text:
        return {"annotation_window_text", ShortcutKey::annotationTypeText};
    case AnnotationMode::credentials:
        return {"annotation_window_obfuscate", ShortcutKey::annotationTypeObfuscate};
    case AnnotationMode::highlight:
        return {"annotation_window_highlight", ShortcutKey::annotationTypeHightlight};
    case AnnotationMode::number:
        return {"annotation_window_number", ShortcutKey::annotationTypeNumber};
    }
    // Reached only by a value outside the listed modes, which then gets the arrow's shortcut.
    return {"", ShortcutKey::annotationTypeArrow};
}

} // namespace

QString title(AnnotationMode mode)
{
    return Strings::text(QString::fromLatin1(facts(mode).titleKey));
}

ShortcutKey shortcutKey(AnnotationMode mode)
{
    return facts(mode).shortcut;
}

} // namespace orvel::AnnotationModes
