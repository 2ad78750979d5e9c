/*
 * Builds the outline from the box alone; neither line width nor rectangle kind plays a part.
 */
#include "Annotations/render/paths/RectPathCreator.h"

#include "Annotations/model/ModelProtocols.h"

namespace orvel {

QPainterPath RectPathCreator::path(const Rect& rect)
{
    QPainterPath path;
    path.addRect(normalizedBox(rect));
    return path;
}

} // namespace orvel
