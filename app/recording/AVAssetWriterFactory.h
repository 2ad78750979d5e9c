#pragma once

#include "app/core/settings/CaptureInputTypes.h"

#include "Platform/media/MovieWriter.h"

#include <QSize>

namespace orvel::AVAssetWriterFactory {

// The encoded size of a selection of width x height points on a screen of the
// integer scale given (device pixels per point). The quality sets the movie's
// pixels per point: low half a pixel, medium one pixel, high every device
// pixel, and none of them more than the screen has; so medium keeps a 1x
// screen's pixels and halves a 2x screen's. Then the size is fitted into
// 4096 x 2304 with the aspect ratio kept, truncated. Odd sides stay odd here;
// the writer rounds them down.
QSize outputSize(int scale, VideoQuality quality, double width, double height);

// H.264 of that size; a better quality costs a lower rate factor.
VideoTrackSettings videoSettings(int scale, VideoQuality quality, double width, double height);

// AAC, mono, 16 kHz, whatever the microphone gives.
AudioTrackSettings audioSettings();

} // namespace orvel::AVAssetWriterFactory
