#pragma once

#include <QRectF>

class QWidget;

namespace orvel {

// The host of the camera overlay: the view it goes into and the frame it is
// placed by.
class WebcamSourceView {
public:
    virtual ~WebcamSourceView() = default;

    virtual void addToSelectionView(QWidget* view) = 0;
    // The selection, in the host view's coordinates.
    virtual QRectF webcamSourceFrame() const = 0;
    // The host view's height, against which y turns upwards.
    virtual qreal webcamSourceHeight() const = 0;
};

// A view that can mark the mouse's clicks during a recording.
class MouseHighligtherView {
public:
    virtual ~MouseHighligtherView() = default;

    virtual void setNeedHighlightMouseDuringRecording(bool need) = 0;
};

} // namespace orvel
