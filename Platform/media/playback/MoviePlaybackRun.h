#pragma once

#include "Platform/media/MoviePlayer.h"
#include "Platform/media/ffmpeg/DecodedStream.h"
#include "Platform/media/ffmpeg/FFmpegOwners.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace orvel {

// A movie opened for playing: its file, its pictures' decoder and, when it
// has sound that can be decoded, the sound's.
struct PlaybackMovie {
    FFmpegInput input;
    DecodedStream video;
    std::optional<DecodedStream> audio;
    double movieStart = 0;
    double frameSeconds = 0;
    int quarterTurns = 0;
};

// One run of a movie over a range, on three threads of its own: one reads the
// file's packets ahead into a queue for each stream, one decodes the pictures
// and hands each on at its time, one decodes the sound into the sound output.
// The sound and the clock start with the first picture, which may take the
// decoding of the frames from the key frame before the range's start.
// The sound's progress is the clock the pictures keep to: a picture is shown
// at its time on it, and one that comes late is left out. While the sound
// output keeps the sound waiting (it starts up, or is busy) the clock goes no
// further than the sound handed over; without sound, or between pieces of
// it, the clock runs on by itself. Destroying the run ends
// it; nothing is reported afterwards. The movie serves this run alone while it
// lives.
class MoviePlaybackRun {
public:
    MoviePlaybackRun(PlaybackMovie& movie, MovieTimeRange range, QSize fitting, MoviePlaybackCallbacks callbacks);
    ~MoviePlaybackRun();

    MoviePlaybackRun(const MoviePlaybackRun&) = delete;
    MoviePlaybackRun& operator=(const MoviePlaybackRun&) = delete;

private:
    using Clock = std::chrono::steady_clock;

    // What a stream's decoder is given next.
    enum class Next { packet, end, stop };

    void readPackets();
    void playPictures();
    void playSound();

    bool isFull() const;
    // The next packet of the queue, waiting for the reader when it has none.
    Next takePacket(std::deque<FFmpegPacket>& queue, FFmpegPacket& packet);
    // Hands the decoder the queue's next packet, or at the end of the file
    // the news that none will come.
    Next feedDecoder(std::deque<FFmpegPacket>& queue, AVCodecContext& decoder);
    // The time on the movie's time line that is being heard or shown now.
    double now() const;
    double clockWhileLocked() const;
    // Sets the clock to the first picture's time, and lets the sound begin.
    void startClock(double seconds);
    // Waits for the first picture (or the pictures' end); false when the run ends first.
    bool waitForPictures();
    // Waits until the clock reaches the time; false when the run ends first.
    bool waitUntil(double seconds);
    // Around each hand-over of sound to the output, which may keep it waiting:
    // then the clock stands at the end of what was handed over before.
    void soundHandingOver();
    // The output holds the sound up to `handedUntil`; `heardNow` is being heard.
    void soundHandedOver(double handedUntil, double heardNow);

    PlaybackMovie& m_movie;
    const MovieTimeRange m_range;
    const QSize m_fitting;
    const MoviePlaybackCallbacks m_callbacks;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_stopping = false;
    bool m_picturesStarted = false;
    bool m_picturesDone = false;
    bool m_soundWanted;
    bool m_readAll = false;
    QString m_readError;
    std::deque<FFmpegPacket> m_videoPackets;
    std::deque<FFmpegPacket> m_audioPackets;
    std::size_t m_queuedBytes = 0;
    // The clock: the movie's time at a moment.
    double m_clockSeconds;
    Clock::time_point m_clockSetAt;
    // Where the sound handed to the output ends, on the movie's time line.
    double m_soundHandedUntil;
    bool m_soundWaits = false;

    std::thread m_reader;
    std::thread m_pictures;
    std::thread m_sound;
};

} // namespace orvel
