#pragma once

#include <QColor>
#include <Qt>

#include <optional>
#include <vector>

namespace orvel {

// Dash phase and lengths, in canvas points; no lengths means a solid line.
struct LineDash {
    qreal phase = 0;
    std::optional<std::vector<qreal>> lengths;

    bool operator==(const LineDash&) const = default;
};

// How the shape of one figure is painted. A line width of 0 strokes nothing.
struct LayerUISettings {
    qreal lineWidth = 0;
    std::optional<QColor> strokeColor;
    std::optional<QColor> fillColor;
    Qt::PenJoinStyle lineJoin = Qt::MiterJoin;
    Qt::PenCapStyle lineCap = Qt::FlatCap;
    Qt::FillRule fillRule = Qt::WindingFill;
    LineDash lineDash;

    bool operator==(const LayerUISettings&) const = default;
};

} // namespace orvel
