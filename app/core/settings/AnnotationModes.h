#pragma once

#include "app/core/hotkeys/ShortcutKey.h"
#include "app/core/settings/SettingsTypes.h"

#include <QString>

namespace orvel::AnnotationModes {

// The tool's name as shown to people ("Arrow").
QString title(AnnotationMode mode);
// The shortcut that picks the tool.
ShortcutKey shortcutKey(AnnotationMode mode);

} // namespace orvel::AnnotationModes
