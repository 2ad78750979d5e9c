#pragma once

#include "app/core/settings/CaptureDevice.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>

namespace orvel {

// Pictures of a camera, one QImage each. Made, started, stopped and
// destroyed on the camera session's thread, which runs an event loop; the
// pictures and a failure after the start arrive on that thread too.
class WebcamFrameSource {
public:
    using FrameHandler = std::function<void(const QImage& frame)>;
    // The camera failed while running; no picture follows.
    using ErrorHandler = std::function<void(const QString& description)>;

    virtual ~WebcamFrameSource() = default;

    // Opens the camera and starts its pictures; a readable reason when the
    // camera cannot be opened.
    virtual std::optional<QString> start(FrameHandler onFrame, ErrorHandler onError) = 0;
};

// Makes the frame source of a camera: the system's cameras in the program,
// a drawn pattern in tests.
class WebcamFrameSources {
public:
    virtual ~WebcamFrameSources() = default;

    // On the camera session's thread.
    virtual std::unique_ptr<WebcamFrameSource> makeSource(const CaptureDevice& device) = 0;
};

} // namespace orvel
