#pragma once

#include <QRectF>
#include <QRegion>

#include <functional>

class QWidget;

namespace orvel {

// The corner of the camera overlay that carries its resize knob, y growing
// upwards.
enum class WebcamKnobCorner { leftBottom, rightBottom, leftTop, rightTop };

// The round resize knob of the camera overlay, given by the capture scene,
// which owns the knobs. A drag on the knob proposes a square frame for the
// overlay (y-up, in the overlay's parent's coordinates), which the scene
// takes or not. Main thread.
class WebcamKnobs {
public:
    struct Handlers {
        std::function<void(const QRectF& proposedFrame)> dragged;
        std::function<void()> ended;
    };

    virtual ~WebcamKnobs() = default;

    virtual void setManagedView(QWidget* view, Handlers handlers) = 0;
    // Puts the one knob on the corner, replacing the knob there was.
    virtual void addKnob(QWidget* superview, WebcamKnobCorner corner) = 0;
    // Follows the managed view's frame.
    virtual void layoutKnobs() = 0;
    virtual void removeKnobs() = 0;
    // Where the knobs are, in their superview's coordinates.
    virtual QRegion region() const = 0;
};

} // namespace orvel
