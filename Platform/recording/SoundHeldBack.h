#pragma once

#include "Platform/media/HostClock.h"

#include <algorithm>
#include <chrono>

namespace orvel {

// How long a sound source may hold its sound back before handing it over,
// as far as its reads have shown. A source of a fixed latency hands two
// seconds over at once; a program that feeds a pipe source hands over
// whatever it wrote, seconds at a time, in pieces that the sound server
// spreads over a while, and the sound of a block lies before the moment it
// comes. A silent source's silence is given only that far behind the moment,
// so that a block that comes late lands at its time instead of under silence
// given for that time; and a stop waits that long for the block under way.
// Header only: the media module uses it too.
class SoundHeldBack {
public:
    // Until the source has shown otherwise, it hands over this much at most.
    explicit SoundHeldBack(HostTime least) : m_longest(least) {}

    // A read of the source's sound came this long after the sound it begins
    // with was heard, as the count of the samples places it.
    void handedOver(HostTime behind) { m_longest = std::max(m_longest, behind + kMargin); }

    // The longest the source has held its sound back, with a margin for the
    // machine's load, and at least the least given.
    HostTime longestBlock() const { return m_longest; }

    // How far behind the moment silence may be given. A source's first
    // block shows nothing of how long it held its sound back (it is placed
    // as just heard) and comes as late as it is long, and the next blocks
    // are placed after it: blocks of up to ten seconds keep their sound.
    HostTime silenceBehind() const { return std::max<HostTime>(m_longest, kBlocksAtMost); }

private:
    static constexpr HostTime kMargin = std::chrono::milliseconds(500);
    static constexpr HostTime kBlocksAtMost = std::chrono::seconds(10);

    HostTime m_longest;
};

} // namespace orvel
