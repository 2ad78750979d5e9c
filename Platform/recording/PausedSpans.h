#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace orvel {

// The spans a recording was paused, on the clock its inputs stamp their
// packets with, in one unit throughout. Paused and resumed on any thread,
// asked on the reading one: a packet stamped inside a span is dropped however
// late it arrives, and the time of one after it is moved back by the spans
// before it. Header only: the media module uses it too.
class PausedSpans {
public:
    void pause(std::int64_t at);
    void resume(std::int64_t at);

    // The packet's time with the paused spans before it taken out, or none
    // when it was taken while paused.
    std::optional<std::int64_t> timeWithoutPauses(std::int64_t stamp) const;

private:
    struct Span {
        std::int64_t start;
        std::optional<std::int64_t> end;
    };

    mutable std::mutex m_mutex;
    std::vector<Span> m_spans;
};

inline void PausedSpans::pause(std::int64_t at)
{
    std::lock_guard lock(m_mutex);
    if (m_spans.empty() || m_spans.back().end)
        m_spans.push_back({at, std::nullopt});
}

inline void PausedSpans::resume(std::int64_t at)
{
    std::lock_guard lock(m_mutex);
    if (!m_spans.empty() && !m_spans.back().end)
        m_spans.back().end = at;
}

inline std::optional<std::int64_t> PausedSpans::timeWithoutPauses(std::int64_t stamp) const
{
    std::lock_guard lock(m_mutex);
    std::int64_t paused = 0;
    for (const Span& span : m_spans) {
        if (stamp < span.start)
            break;
        if (!span.end || stamp < *span.end)
            return std::nullopt;
        paused += *span.end - span.start;
    }
    return stamp - paused;
}

} // namespace orvel
