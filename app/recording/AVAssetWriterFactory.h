#pragma once

#include "app/core/settings/CaptureInputTypes.h"

#include "Platform/media/MovieWriter.h"

#include <QSize>

namespace orvel::AVAssetWriterFactory {

// The encoded size of a selection of width x height points on a screen of the
// integer scale given: the device pixels shrunk by the quality (a quarter, a
// half, all of them), then fitted into 4096 x 2304 with the aspect ratio
// kept, truncated. Odd sides stay odd here; the writer rounds them down.
QSize outputSize(int scale, VideoQuality quality, double width, double height);

// H.264 of that size; a better quality costs a lower rate factor.
VideoTrackSettings videoSettings(int scale, VideoQuality quality, double width, double height);

// AAC, mono, 16 kHz, whatever the microphone gives.
AudioTrackSettings audioSettings();

} // namespace orvel::AVAssetWriterFactory
