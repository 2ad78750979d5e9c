#pragma once

namespace orvel {

// Declares the recording's services: the cameras and microphones, and the
// assembler of the recorders ORVEL_RECORDER chooses. Declaring builds nothing.
void registerRecordingServices();

} // namespace orvel
