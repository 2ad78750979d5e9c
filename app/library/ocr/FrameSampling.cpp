/*
 * Works out in whole numbers which GIF frames or movie times are read, with a wider step once a
 * file runs past the limit of seconds.
 */
#include "app/library/ocr/FrameSampling.h"

namespace orvel::FrameSampling {

QList<int> gifFrameIndices(int frameCount)
{
    const int seconds = frameCount / kGifFramesPerSecond;
    // Rounded up, so that the count stays near the limit: 3000 frames are 200 seconds, the step is
    // 3119 / 120 = 25, and 120 frames are read.
    const int step = seconds <= kMaxSecondsToRecognize
        ? kGifFramesPerSecond
        : (seconds * kGifFramesPerSecond + kMaxSecondsToRecognize - 1) / kMaxSecondsToRecognize;
    QList<int> indices;
    for (int index = 0; index < frameCount; index += step)
        indices.append(index);
    return indices;
}

QList<MediaTime> movieFrameTimes(const MediaTime& duration, int maxSecondsToRecognize)
{
    // The timescale must not be 0.
    const qint64 seconds = duration.value / duration.timescale;
    const MediaTime tick{1, duration.timescale};
    QList<MediaTime> times{tick};
    if (seconds <= maxSecondsToRecognize) {
        for (qint64 second = 1; second < seconds; ++second)
            times.append(MediaTime{second * duration.timescale, duration.timescale});
    } else {
        // Three of the frames are the tick, the first step and the end.
        const qint64 step = duration.value / (maxSecondsToRecognize - 3);
        // Ten minutes at a timescale of 600 are 360000 units: the step is 360000 / 117 = 3076, the
        // loop adds 118 times, and the tick and the end make it 120.
        for (qint64 value = 1; value < duration.value; value += step)
            times.append(MediaTime{value, duration.timescale});
    }
    times.append(duration);
    return times;
}

} // namespace orvel::FrameSampling
