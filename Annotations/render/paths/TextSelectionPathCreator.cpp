/*
 * Turns the box that textSelectionBox computes into a path, so the click region follows that box.
 */
#include "Annotations/render/paths/TextSelectionPathCreator.h"

#include "Annotations/render/selection/TextSelectionBox.h"

namespace orvel {

QPainterPath TextSelectionPathCreator::selectionPath(const Text& text)
{
    QPainterPath path;
    path.addRect(textSelectionBox(text));
    return path;
}

} // namespace orvel
