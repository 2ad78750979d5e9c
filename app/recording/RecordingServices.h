#pragma once

namespace orvel {

// Declares the recording's services: the cameras and microphones, the
// assembler of the recorders ORVEL_RECORDER chooses, and the cameras'
// pictures. Declaring builds nothing.
void registerRecordingServices();

} // namespace orvel
