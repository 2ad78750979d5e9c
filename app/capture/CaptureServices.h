#pragma once

namespace orvel {

// Declares the capture's services: the selection presets, the previous
// selection and the window capture, which may be resolved on the main thread
// only. Declaring builds nothing.
void registerCaptureServices();

} // namespace orvel
