#pragma once

#include "app/recording/ScreenRecordingManagerAssembler.h"

namespace orvel {

// The assembler with this system's recorders: the stream recorder reading the
// display through the platform's frame source, the x11grab recorder through
// the device pipeline. Main thread.
ScreenRecordingManagerAssembler systemScreenRecordingManagerAssembler(
    RecorderKind kind = recorderKindFromEnvironment());

} // namespace orvel
