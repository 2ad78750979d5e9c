/*
 * Picks line width, stroke and fill by the rectangle's type, leaving joins, caps, fill rule and
 * dash at their defaults.
 */
#include "Annotations/render/styles/RectStyleCreator.h"

namespace orvel {

LayerUISettings RectStyleCreator::style(const Rect& rect)
{
    LayerUISettings style;
    switch (rect.rectType) {
    case RectModelType::regular:
        style.lineWidth = rect.lineWidth;
        style.strokeColor = toQColor(rect.color);
        style.fillColor = QColor(Qt::transparent);
        break;
    case RectModelType::obfuscate:
        // The zero width keeps the red stroke from being painted, so only the black fill counts.
        style.lineWidth = 0;
        style.strokeColor = QColor(Qt::red);
        style.fillColor = QColor(Qt::black);
        break;
    case RectModelType::highlight:
        style.lineWidth = 0;
        style.strokeColor = QColor(Qt::black);
        style.fillColor = QColor(Qt::red);
        break;
    }
    return style;
}

} // namespace orvel
