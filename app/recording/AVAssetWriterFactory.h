#pragma once

#include "app/core/settings/CaptureInputTypes.h"
#include "app/recording/ShareableContent.h"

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
// The movie of an area's device pixels, counted in points of the display's
// whole scale: on a screen scaled by a fraction (1.25) medium keeps every
// pixel, as the screenshot of the same selection does, and a 2x screen's
// are halved.
VideoTrackSettings videoSettings(const RecordedArea& area, VideoQuality quality);

// AAC, mono, 16 kHz, whatever the microphone gives.
AudioTrackSettings audioSettings();

} // namespace orvel::AVAssetWriterFactory
