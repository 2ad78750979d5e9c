/*
 * Fills the badge with the model's colour and turns the stroke off through a zero line width.
 */
#include "Annotations/render/styles/NumberStyleCreator.h"

namespace orvel {

LayerUISettings NumberStyleCreator::style(const Number& number)
{
    LayerUISettings style;
    style.lineWidth = 0;
    style.strokeColor = QColor(Qt::transparent);
    style.fillColor = toQColor(number.color);
    return style;
}

} // namespace orvel
