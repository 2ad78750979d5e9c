#pragma once

#include "app/annotationtools/knobs/ResizeSide.h"
#include "app/editor/crop/TwoPointsRectangle.h"

#include <optional>

namespace orvel {

// Turns the drag of one of the selection's eight knobs into new corners: the
// knob's point follows the pointer, in both directions for a corner and
// across its edge for an edge middle, while the opposite corner stays put.
// Dragging past the opposite corner mirrors the selection. Top is the side of
// smaller y: coordinates have y growing downwards.
class CropRectangleAreaTransformer {
public:
    // Starts a drag of the side's knob; with no selection the transformer
    // stays idle.
    void begin(ResizeSide side, const std::optional<TwoPointsRectangle>& rectangle);
    // The selection after the pointer moved by delta since the last step; none
    // while idle.
    std::optional<TwoPointsRectangle> transform(ResizeSide side, QPointF delta);
    void reset();

    bool isIdle() const { return !m_pointToDrag || !m_oppositePoint; }

private:
    std::optional<QPointF> m_pointToDrag;
    std::optional<QPointF> m_oppositePoint;
};

} // namespace orvel
