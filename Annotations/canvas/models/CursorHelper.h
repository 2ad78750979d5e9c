#pragma once

#include "Annotations/render/renderer/CanvasCursor.h"

#include <QCursor>

namespace orvel {

// The pointer a canvas shows for each of its cursors: the system arrow, a
// horizontal double arrow for resizing a text's width, a diagonal one for
// scaling, four arrows for moving, and the I-beam over text being edited.
QCursor cursorShape(CanvasCursor cursor);

} // namespace orvel
