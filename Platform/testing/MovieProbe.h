#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <optional>
#include <vector>

namespace orvel::testing {

// What ffprobe reads of a movie's first video and audio streams.
struct ProbedMovie {
    QString videoCodec;
    QSize videoSize;
    QString audioCodec;
    int audioChannels = 0;
    int audioSampleRate = 0;
    double durationSeconds = 0;
    int videoFrames = 0;
    // How long each track lasts, as its stream tells.
    double videoSeconds = 0;
    double audioSeconds = 0;
};

std::optional<ProbedMovie> probeMovie(const QString& path);

// The presentation times of the video frames, in seconds, in order.
std::vector<double> videoFrameTimes(const QString& path);

// Where the last sound packet ends, in seconds; 0 without sound.
double soundEnd(const QString& path);

// The presentation times of the video's key frames, in seconds, in order.
std::vector<double> keyFrameTimes(const QString& path);

// The video frame shown at the time, decoded by ffmpeg.
QImage movieFrameAt(const QString& path, double seconds);

// The strongest frequency, in whole hertz, of the movie's sound between the
// times (mono, decoded by ffmpeg), looked for from 100 to 2000 Hz.
std::optional<int> loudestFrequency(const QString& path, double fromSeconds, double toSeconds);

// The movie's sound as heard, on the movie's time line (where its first
// frame is at 0), in seconds.
struct MovieSound {
    // The first sample at a tenth of full scale or louder.
    double firstSound = 0;
    // The longest stretch below that level between the first loud sample
    // and the last, in steps of 10 ms.
    double longestSilence = 0;
    // Where it begins, as firstSound is counted.
    double longestSilenceBegins = 0;
    // How much of the whole track sounds at that level, in steps of 10 ms.
    double soundingSeconds = 0;
};

// None for a movie without sound, or with no loud sample.
std::optional<MovieSound> movieSound(const QString& path);

// When a player that starts the movie shows its first picture and plays its
// first sound (a sample at a tenth of full scale or louder), in seconds from
// the movie's start: the time before a track's first packet, and between its
// packets' times, is silence and stillness. No sound for a movie without a
// loud sample.
struct MovieStartAsPlayed {
    double firstPicture = 0;
    std::optional<double> firstSound;
};
MovieStartAsPlayed movieStartAsPlayed(const QString& path);

// The tracks of every recording: H.264 of the size, and AAC, mono, 16 kHz.
void expectRecordingTracks(const ProbedMovie& movie, const QSize& videoSize);

// The movie lasts about the seconds that the test saw it record (measured on
// its clock, as a busy machine stretches every step), its longer track
// deciding, and its sound has no break between its first loud sample and its
// last: what a pause cut out of a recording leaves.
void expectUnbrokenSoundOver(const QString& path, double recordedSeconds);

// A recording of the coloured scene while the test sound server plays its
// 440 Hz tone: the scene at one second, the tone loudest from 0.8 to 1.8 s.
void expectTheSceneAndTheTone(const QString& path);

// Whether the colours differ by no more than the tolerance in each channel:
// what survives yuv420p and H.264.
bool isCloseTo(const QColor& colour, const QColor& expected, int tolerance = 12);

} // namespace orvel::testing
