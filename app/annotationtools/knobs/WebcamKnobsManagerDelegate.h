#pragma once

#include "app/annotationtools/knobs/ResizeSide.h"

#include <QPointF>
#include <QRectF>

namespace orvel {

class WebcamKnobsManager;

// Hears the drags on the knobs and decides what becomes of the managed view.
// Locations are in the window's coordinates as the knobs report them (see
// Draggable); the proposed frame and the vector that made it have y growing
// upwards, in the coordinates of the managed view's parent.
class WebcamKnobsManagerDelegate {
public:
    virtual ~WebcamKnobsManagerDelegate() = default;

    virtual void didBeginDraggingKnob(WebcamKnobsManager& manager, ResizeSide side, QPointF location) = 0;
    virtual void didDragKnob(WebcamKnobsManager& manager, ResizeSide side, QRectF proposedFrame, QPointF delta) = 0;
    virtual void didEndDraggingKnob(WebcamKnobsManager& manager, ResizeSide side, QPointF location) = 0;
};

} // namespace orvel
