/*
 * Reuses the drawn disc as the click region, so the two keep the same shape.
 */
#include "Annotations/render/paths/NumberSelectionPathCreator.h"

#include "Annotations/render/paths/NumberPathCreator.h"

namespace orvel {

QPainterPath NumberSelectionPathCreator::selectionPath(const Number& number)
{
    return NumberPathCreator::path(number);
}

} // namespace orvel
