#pragma once

#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <mutex>

namespace orvel {

// The appends that wait for one track's encoder, bounded by the time they
// span on the movie's time line and by the memory they hold: an encoder that
// falls behind for a while (a busy machine) loses nothing it can catch up
// with, one that stays behind has what comes past the bound refused, and
// counted. Appends leave in the order they entered. Any thread.
class EncodingBacklog {
public:
    struct Bound {
        std::chrono::nanoseconds span;
        qsizetype bytes;
    };

    explicit EncodingBacklog(Bound bound) : m_bound(bound) {}

    EncodingBacklog(const EncodingBacklog&) = delete;
    EncodingBacklog& operator=(const EncodingBacklog&) = delete;

    // Whether an append of the length and size would be taken now. An empty
    // backlog takes any one append, however long or large.
    bool hasRoomFor(std::chrono::nanoseconds length, qsizetype bytes) const
    {
        const std::lock_guard lock(m_mutex);
        return fits(length, bytes);
    }

    // Takes the append, or refuses it and counts it.
    bool enter(std::chrono::nanoseconds length, qsizetype bytes)
    {
        const std::lock_guard lock(m_mutex);
        ++m_offered;
        if (!fits(length, bytes)) {
            ++m_refused;
            return false;
        }
        ++m_waiting;
        m_span += length;
        m_bytes += bytes;
        return true;
    }

    // An append taken with that length and size is with the encoder now.
    void leave(std::chrono::nanoseconds length, qsizetype bytes)
    {
        const std::lock_guard lock(m_mutex);
        --m_waiting;
        m_span -= length;
        m_bytes -= bytes;
    }

    // How much of the bound the appends waiting now take, by the time they
    // span or the memory they hold, whichever is the nearer to its bound: 1
    // when full.
    double fullness() const
    {
        const std::lock_guard lock(m_mutex);
        return std::max(double(m_span.count()) / double(m_bound.span.count()),
                        double(m_bytes) / double(m_bound.bytes));
    }

    int offered() const
    {
        const std::lock_guard lock(m_mutex);
        return m_offered;
    }

    int refused() const
    {
        const std::lock_guard lock(m_mutex);
        return m_refused;
    }

private:
    bool fits(std::chrono::nanoseconds length, qsizetype bytes) const
    {
        return m_waiting == 0 || (m_span + length <= m_bound.span && m_bytes + bytes <= m_bound.bytes);
    }

    const Bound m_bound;
    mutable std::mutex m_mutex;
    int m_waiting = 0;
    std::chrono::nanoseconds m_span{};
    qsizetype m_bytes = 0;
    int m_offered = 0;
    int m_refused = 0;
};

// What may wait for a movie's encoders: as many frames as 96 MiB holds as
// the encoder's pictures (1.5 bytes a pixel), and three seconds of them:
// 32 frames of 1920 x 1080, about a second, 72 of 1280 x 720, 7 of
// 4096 x 2304, the largest movie, and three seconds of a small area, whose
// encoder keeps up with ease, so that a stop waits for little. An encoder
// that a busy machine holds back catches up on them, however slowly it took
// a frame before. Thirty seconds of sound (5.5 MiB of 48 kHz floats):
// a sound server hands some sources' sound over in blocks of seconds (two
// of a fixed-latency source, ten or more of a program that feeds a pipe
// source), a block and the next wait behind the frames of an encoder that
// is behind, and sound left out is a gap the listener hears.
inline constexpr EncodingBacklog::Bound kMovieFrameBacklog{std::chrono::seconds(3), qsizetype(96) << 20};
inline constexpr EncodingBacklog::Bound kMovieSoundBacklog{std::chrono::seconds(30), qsizetype(16) << 20};

} // namespace orvel
