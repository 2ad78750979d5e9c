#pragma once

#include "app/recording/ScreenRecordingManagerAssembler.h"

namespace orvel {

// The assembler with this system's recorders: the stream recorder reading the
// display through the platform's frame source, the x11grab recorder through
// the device pipeline. Main thread.
ScreenRecordingManagerAssembler systemScreenRecordingManagerAssembler(
    RecorderKind kind = recorderKindFromEnvironment());

// Loads what both recorders load on their first start (FFmpeg), on the
// queue that prepares their recordings, so that a record press to come does
// not wait for it. Main thread; once loaded, nothing more happens.
void prepareRecorders();

} // namespace orvel
