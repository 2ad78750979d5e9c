#pragma once

#include "Annotations/model/Text.h"

#include <QRectF>

namespace orvel {

// The box a selected text is handled by: its frame grown by 5 points on the
// left and right and by 10 points at the top and bottom. Knobs, border and
// controls sit around it, and a click anywhere in it picks the text.
inline QRectF textSelectionBox(const Text& text)
{
    return text.frame().adjusted(-5, -10, 5, 10);
}

} // namespace orvel
