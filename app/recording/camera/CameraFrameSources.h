#pragma once

#include "app/recording/WebcamFrameSource.h"

namespace orvel {

// The system's cameras, read through the camera module (loaded with the
// first camera shown).
class CameraFrameSources final : public WebcamFrameSources {
public:
    std::unique_ptr<WebcamFrameSource> makeSource(const CaptureDevice& device) override;
};

} // namespace orvel
