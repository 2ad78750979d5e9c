#pragma once

#include "Platform/recording/ScreenFrameSource.h"

namespace orvel {

// The source of display servers that let no program read the screen by
// itself: it never starts.
class NullScreenFrameSource final : public ScreenFrameSource {
public:
    Result<void, ScreenRecordingError> start(FrameHandler onFrame, StopHandler onStop) override;
    void stop() override {}
    int droppedFrames() const override { return 0; }
};

} // namespace orvel
