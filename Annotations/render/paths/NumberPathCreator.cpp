/*
 * Builds the disc of a badge, which becomes an oval when the box is not square.
 */
#include "Annotations/render/paths/NumberPathCreator.h"

#include "Annotations/model/ModelProtocols.h"

namespace orvel {

QPainterPath NumberPathCreator::path(const Number& number)
{
    QPainterPath path;
    path.addEllipse(normalizedBox(number));
    return path;
}

} // namespace orvel
