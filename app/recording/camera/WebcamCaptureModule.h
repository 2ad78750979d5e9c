#pragma once

#include "app/recording/WebcamFrameSource.h"

namespace orvel {

// The cameras are read through Qt Multimedia in a module of its own, loaded
// when the first camera is shown: its libraries would otherwise be mapped and
// relocated at every start. Its entry point, looked up by this name:
namespace WebcamCaptureModule {
inline constexpr const char* fileName = "OrvelWebcamCapture.so";
inline constexpr const char* makeSource = "orvelMakeWebcamFrameSource";
// A new frame source of the camera, owned by the caller; called on the camera
// session's thread.
using MakeSource = WebcamFrameSource*(const CaptureDevice& device);
} // namespace WebcamCaptureModule

} // namespace orvel
