#pragma once

#include "Platform/media/HostClock.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>

namespace orvel {

// Where a sound source's buffers lie on the host clock. The samples come
// whole and at the pace of real sound, but the moment a buffer is read tells
// only that its sound was heard by then: a reader held up reads a backlog at
// once, and a sound server's latency figures swing while its source settles
// (the monitor of a sink that worked seconds ahead reports those seconds,
// then lets them go while not one sample is missing). So the count of samples
// keeps the time, pinned where a buffer came the soonest after its sound.
// Only a source that gave nothing for a while breaks that count: a headset
// that drops out for a few seconds, or a program that stops writing, gives
// its sound again at the pace it is heard, and that sound lies after the
// silence, not right after the sound before it. A buffer that holds less
// sound than the quiet before it lasted came at that pace and was just
// heard, so the time line is pinned anew there; a block that comes in a
// burst, holding more, however late, belongs to the time behind it. The
// first piece of a block that the server hands over slowly looks like sound
// just heard too, until the rest fills the quiet spell up, faster than real
// time: the time line then goes back to the count, and the pieces lie where
// it places them.
// Header only: the media module uses it too.
class SampleTimeLine {
public:
    explicit SampleTimeLine(int sampleRate) : m_sampleRate(sampleRate) {}

    // The host time of the first sample of a buffer of the count, read whole
    // at the time, which follows the buffers placed before.
    HostTime place(HostTime readAt, std::int64_t samples)
    {
        const std::int64_t end = m_samplesPlaced + samples;
        const HostTime startIfJustHeard = readAt - duration(end);
        if (m_startBeforeTheQuiet && startIfJustHeard < *m_startBeforeTheQuiet + kQuietSpell) {
            m_start = std::min(*m_startBeforeTheQuiet, startIfJustHeard);
            m_startBeforeTheQuiet.reset();
        } else if (!m_start || startIfJustHeard < *m_start) {
            m_start = startIfJustHeard;
        } else if (cameAfterAQuietSpell(startIfJustHeard, samples)) {
            m_startBeforeTheQuiet = m_start;
            m_start = startIfJustHeard;
        }
        const HostTime at = *m_start + duration(m_samplesPlaced);
        m_samplesPlaced = end;
        return at;
    }

    // Where the next buffer of samples following those placed begins; none
    // before the first.
    std::optional<HostTime> end() const
    {
        if (!m_start)
            return std::nullopt;
        return *m_start + duration(m_samplesPlaced);
    }

private:
    // A gap shorter than this is a reader's or a writer's hiccup under load,
    // and the sound goes on by its count.
    static constexpr HostTime kQuietSpell = std::chrono::milliseconds(250);

    // Whether a buffer of the count, which just heard would make the time
    // line start then, comes after a quiet spell longer than itself.
    bool cameAfterAQuietSpell(HostTime startIfJustHeard, std::int64_t samples) const
    {
        const HostTime quiet = startIfJustHeard - *m_start;
        return quiet >= kQuietSpell && quiet > duration(samples);
    }

    HostTime duration(std::int64_t samples) const { return HostTime(samples * 1'000'000'000 / m_sampleRate); }

    const int m_sampleRate;
    std::int64_t m_samplesPlaced = 0;
    std::optional<HostTime> m_start; // of the first sample
    // Where the count placed the first sample before the last quiet spell.
    std::optional<HostTime> m_startBeforeTheQuiet;
};

} // namespace orvel
