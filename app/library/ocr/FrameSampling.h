#pragma once

#include "OrvelShared/foundation/extensions/MediaTime.h"

#include <QList>

namespace orvel {

// Which frames of a movie or GIF are read for text: about one per second, and
// never more than about 120, however long the file is.
namespace FrameSampling {

// The frame rate GIFs are taken to run at.
constexpr int kGifFramesPerSecond = 15;
constexpr int kMaxSecondsToRecognize = 120;

// The indices of the frames read in a GIF of the given number of frames.
QList<int> gifFrameIndices(int frameCount);

// The times read in a movie of the given duration, in its time scale: one
// tick, every whole second (or a longer step for movies over two minutes),
// then the end.
QList<MediaTime> movieFrameTimes(const MediaTime& duration, int maxSecondsToRecognize = kMaxSecondsToRecognize);

} // namespace FrameSampling

} // namespace orvel
