/*
 * Hands back the drawn outline of the arrow unchanged as its click region.
 */
#include "Annotations/render/paths/ArrowSelectionPathCreator.h"

#include "Annotations/render/paths/ArrowPathCreator.h"

namespace orvel {

QPainterPath ArrowSelectionPathCreator::selectionPath(const Arrow& arrow)
{
    return ArrowPathCreator::path(arrow);
}

} // namespace orvel
