#pragma once

#include <QtGlobal>

#include <chrono>
#include <mutex>

namespace orvel {

// The appends that wait for one track's encoder, bounded by the time they
// span on the movie's time line and by the memory they hold: an encoder that
// falls behind for a moment (a busy machine) loses nothing, one that stays
// behind has what comes past the bound refused, and counted. Any thread.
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

// What may wait for a movie's encoders: a second of frames, and no more than
// 96 MiB of them, as the encoder's pictures (1.5 bytes a pixel): a second of
// 1280 x 720 holds 40 MiB, of 1920 x 1080 89 MiB; 4096 x 2304, the largest
// movie, gets 7 frames. Ten seconds of sound (1.9 MiB of 48 kHz floats): a
// sound server may hand a source's sound over in blocks of two seconds,
// which wait behind the frames of an encoder that is a second behind, and
// sound left out is a gap the listener hears.
inline constexpr EncodingBacklog::Bound kMovieFrameBacklog{std::chrono::seconds(1), qsizetype(96) << 20};
inline constexpr EncodingBacklog::Bound kMovieSoundBacklog{std::chrono::seconds(10), qsizetype(16) << 20};

} // namespace orvel
