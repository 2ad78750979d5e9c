#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace orvel {

// The count of the samples of a run, its first taken at `first`, at the rate
// a second, that were taken before the time: the sample after them was taken
// at the time or later. At most the run's count.
inline std::int64_t samplesTakenBefore(std::chrono::nanoseconds first, std::int64_t count, int rate,
                                       std::chrono::nanoseconds time)
{
    const std::int64_t early = (time - first).count();
    if (early <= 0)
        return 0;
    return std::min<std::int64_t>((early * rate + 999'999'999) / 1'000'000'000, count);
}

// The spans a recording was paused, on the clock its inputs stamp their
// frames and sound with. Paused and resumed on any thread, asked on the
// reading ones: what was captured inside a span is dropped however late it
// arrives, and the time of what was captured after it is moved back by the
// spans before it. Sound is cut by each sample's time, not by its buffer's:
// a source that hands its sound over in blocks brings, while paused, what it
// captured before the pause, and after the resume a block that began in the
// pause. Header only: the media module uses it too.
class PausedSpans {
public:
    using Time = std::chrono::nanoseconds;

    // Samples of a run taken outside the pauses: `count` of them from the
    // run's sample `first` on, the first at `time` on the time line without
    // the pauses.
    struct Samples {
        std::int64_t first = 0;
        std::int64_t count = 0;
        Time time{};

        bool operator==(const Samples&) const = default;
    };

    void pause(Time at);
    void resume(Time at);

    // The time with the paused spans before it taken out, or none when it
    // lies in a pause.
    std::optional<Time> timeWithoutPauses(Time captured) const;
    // The parts of a run of samples, its first taken at `captured`, at the
    // rate a second, that were taken outside the pauses, in order.
    std::vector<Samples> samplesOutsideThePauses(Time captured, std::int64_t count, int rate) const;

private:
    struct Span {
        Time start;
        std::optional<Time> end;
    };

    mutable std::mutex m_mutex;
    std::vector<Span> m_spans;
};

inline void PausedSpans::pause(Time at)
{
    std::lock_guard lock(m_mutex);
    if (m_spans.empty() || m_spans.back().end)
        m_spans.push_back({at, std::nullopt});
}

inline void PausedSpans::resume(Time at)
{
    std::lock_guard lock(m_mutex);
    if (!m_spans.empty() && !m_spans.back().end)
        m_spans.back().end = at;
}

inline std::optional<PausedSpans::Time> PausedSpans::timeWithoutPauses(Time captured) const
{
    std::lock_guard lock(m_mutex);
    Time paused{};
    for (const Span& span : m_spans) {
        if (captured < span.start)
            break;
        if (!span.end || captured < *span.end)
            return std::nullopt;
        paused += *span.end - span.start;
    }
    return captured - paused;
}

inline std::vector<PausedSpans::Samples> PausedSpans::samplesOutsideThePauses(Time captured, std::int64_t count,
                                                                              int rate) const
{
    const auto timeOf = [&](std::int64_t sample) { return captured + Time(sample * 1'000'000'000 / rate); };
    std::lock_guard lock(m_mutex);
    std::vector<Samples> parts;
    std::int64_t next = 0; // the first sample not yet placed or dropped
    Time paused{};         // the spans before it
    for (const Span& span : m_spans) {
        const std::int64_t pauseStart = samplesTakenBefore(captured, count, rate, span.start);
        if (pauseStart > next)
            parts.push_back({next, pauseStart - next, timeOf(next) - paused});
        if (!span.end)
            return parts;
        next = std::max(next, samplesTakenBefore(captured, count, rate, *span.end));
        paused += *span.end - span.start;
    }
    if (next < count)
        parts.push_back({next, count - next, timeOf(next) - paused});
    return parts;
}

} // namespace orvel
