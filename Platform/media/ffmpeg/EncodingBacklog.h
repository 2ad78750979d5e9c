#pragma once

#include <QtGlobal>

#include <chrono>
#include <mutex>
#include <optional>

namespace orvel {

// The appends that wait for one track's encoder, bounded by the time they
// span on the movie's time line, by the memory they hold, and by the time
// the encoder will take over them: an encoder that falls behind for a moment
// (a busy machine) loses nothing, one that stays behind has what comes past
// the bound refused, and counted. The encoder's time is bounded as well as
// the span: an encoder that takes in a fraction of what comes would
// otherwise work a full span's appends at that pace, and the movie reach the
// disk that many times the span late. Its time for one append is measured as
// it takes them one after the other. Appends leave in the order they entered.
// Any thread.
class EncodingBacklog {
public:
    using Clock = std::chrono::steady_clock;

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
    void leave(std::chrono::nanoseconds length, qsizetype bytes, Clock::time_point now = Clock::now())
    {
        const std::lock_guard lock(m_mutex);
        // Taken right after the one before, which found more waiting: the
        // time between is what the encoder took over that one.
        if (m_lastLeft && m_waitedAfterTheLast) {
            const auto took = std::chrono::duration_cast<std::chrono::nanoseconds>(now - *m_lastLeft);
            m_timePerAppend = m_timePerAppend ? (*m_timePerAppend * 3 + took) / 4 : took;
        }
        --m_waiting;
        m_span -= length;
        m_bytes -= bytes;
        m_lastLeft = now;
        m_waitedAfterTheLast = m_waiting > 0;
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
        if (m_waiting == 0)
            return true;
        const bool encodedInTime = !m_timePerAppend || *m_timePerAppend * (m_waiting + 1) <= m_bound.span;
        return m_span + length <= m_bound.span && m_bytes + bytes <= m_bound.bytes && encodedInTime;
    }

    const Bound m_bound;
    mutable std::mutex m_mutex;
    int m_waiting = 0;
    std::chrono::nanoseconds m_span{};
    qsizetype m_bytes = 0;
    int m_offered = 0;
    int m_refused = 0;
    // When the last append was taken, and whether others still waited then.
    std::optional<Clock::time_point> m_lastLeft;
    bool m_waitedAfterTheLast = false;
    // The encoder's time for one append, as last measured, smoothed.
    std::optional<std::chrono::nanoseconds> m_timePerAppend;
};

// What may wait for a movie's encoders: a second of frames, and no more than
// 96 MiB of them, as the encoder's pictures (1.5 bytes a pixel): a second of
// 1280 x 720 holds 40 MiB, of 1920 x 1080 89 MiB; 4096 x 2304, the largest
// movie, gets 7 frames. Thirty seconds of sound (5.5 MiB of 48 kHz floats):
// a sound server hands some sources' sound over in blocks of seconds (two
// of a fixed-latency source, ten or more of a program that feeds a pipe
// source), a block and the next wait behind the frames of an encoder that
// is behind, and sound left out is a gap the listener hears.
inline constexpr EncodingBacklog::Bound kMovieFrameBacklog{std::chrono::seconds(1), qsizetype(96) << 20};
inline constexpr EncodingBacklog::Bound kMovieSoundBacklog{std::chrono::seconds(30), qsizetype(16) << 20};

} // namespace orvel
