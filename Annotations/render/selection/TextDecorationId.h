#pragma once

#include "Annotations/model/Text.h"

#include <QString>

namespace orvel {

// The decorations of a selected text besides its knobs, numbered apart from
// the knobs' "_0" to "_2".
enum class TextDecoration { border = 10, legibilityControl = 20, emojiControl = 30 };

// The text's id, an underscore and the decoration's number.
inline QString textDecorationId(const QString& textId, TextDecoration decoration)
{
    return QStringLiteral("%1_%2").arg(textId).arg(int(decoration));
}

inline QString textDecorationId(const Text& text, TextDecoration decoration)
{
    return textDecorationId(text.id, decoration);
}

} // namespace orvel
