#pragma once

namespace orvel {

// Declares the recording's services: the cameras and microphones. Declaring
// builds nothing.
void registerRecordingServices();

} // namespace orvel
