#pragma once

#include <QEasingCurve>
#include <QRectF>

#include <chrono>

namespace orvel {

// What the selection window tells the capture scene.
class SelectionDelegate {
public:
    virtual ~SelectionDelegate() = default;

    // Before an animated change of the selection to the rectangle.
    virtual void selectionWillAnimate(const QRectF& rect, std::chrono::milliseconds duration,
                                      const QEasingCurve& timingFunction) = 0;
    virtual void selectionDidReceiveMouseDown() = 0;
    // In Qt's global coordinates.
    virtual void selectionDidChangeFrame(const QRectF& frame) = 0;
    virtual void selectionDidReceiveDoubleClick() = 0;
};

} // namespace orvel
