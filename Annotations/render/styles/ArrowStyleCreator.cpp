/*
 * Gives stroke and fill the arrow's colour, though the zero line width leaves only the fill
 * painted.
 */
#include "Annotations/render/styles/ArrowStyleCreator.h"

namespace orvel {

LayerUISettings ArrowStyleCreator::style(const Arrow& arrow)
{
    LayerUISettings style;
    style.lineWidth = 0;
    style.strokeColor = toQColor(arrow.color);
    style.fillColor = toQColor(arrow.color);
    return style;
}

} // namespace orvel
