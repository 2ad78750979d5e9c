/*
 * Puts the pen's colour and width into the stroke and keeps the path's inside transparent.
 */
#include "Annotations/render/styles/PenStyleCreator.h"

namespace orvel {

LayerUISettings PenStyleCreator::style(const Pen& pen)
{
    LayerUISettings style;
    style.lineWidth = pen.lineWidth;
    style.strokeColor = toQColor(pen.color);
    style.fillColor = QColor(Qt::transparent);
    return style;
}

} // namespace orvel
