#pragma once

#include <QRectF>

namespace orvel {

// Keeps a selection on its screen; rectangles in Qt's global coordinates.
class SelectionViewFrameValidator {
public:
    virtual ~SelectionViewFrameValidator() = default;

    // The rectangle moved, its size kept, so that it lies on the screen.
    virtual QRectF frameMovedInsideScreen(const QRectF& frame) const = 0;
    // Whether it lies wholly on the screen; touching edges count as on it.
    virtual bool isFrameInsideScreen(const QRectF& frame) const = 0;
};

} // namespace orvel
