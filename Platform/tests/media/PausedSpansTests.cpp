#include "Platform/recording/PausedSpans.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

using Time = PausedSpans::Time;
using std::chrono::milliseconds;

// Paused from 100 to 150 and from 200 to 230, and again from 300 on.
void pauseThreeTimes(PausedSpans& spans)
{
    spans.pause(Time(100));
    spans.resume(Time(150));
    spans.pause(Time(200));
    // A second pause or resume changes nothing.
    spans.pause(Time(210));
    spans.resume(Time(230));
    spans.resume(Time(240));
    spans.pause(Time(300));
}

TEST(PausedSpansTest, PacketsInsideASpanAreDroppedAndLaterOnesMoveBackByTheSpansBefore)
{
    PausedSpans spans;
    pauseThreeTimes(spans);
    struct Case {
        std::int64_t stamp;
        std::optional<std::int64_t> time;
    };
    for (const Case& packet : {Case{50, 50}, Case{99, 99}, Case{100, std::nullopt}, Case{149, std::nullopt},
                               Case{150, 100}, Case{199, 149}, Case{215, std::nullopt}, Case{230, 150},
                               Case{299, 219}, Case{300, std::nullopt}, Case{1000, std::nullopt}}) {
        const std::optional<Time> expected = packet.time ? std::optional(Time(*packet.time)) : std::nullopt;
        EXPECT_EQ(spans.timeWithoutPauses(Time(packet.stamp)), expected) << "stamp " << packet.stamp;
    }
}

// A source that hands its sound over in blocks brings one block for seconds
// of sound: each sample is kept or dropped by its own time, whichever block
// it came in. At 1000 samples a second, one a millisecond; paused from 1 s to
// 1.5 s, and from 3 s on.
TEST(PausedSpansTest, SoundIsCutByEachSamplesTimeWhateverItsBlock)
{
    PausedSpans spans;
    spans.pause(milliseconds(1000));
    spans.resume(milliseconds(1500));
    spans.pause(milliseconds(3000));
    using Samples = PausedSpans::Samples;
    const struct {
        const char* name;
        Time captured;
        std::int64_t count;
        std::vector<Samples> kept;
    } cases[] = {
        {"before the pause", milliseconds(0), 1000, {{0, 1000, milliseconds(0)}}},
        {"across the pause", milliseconds(600), 2000,
         {{0, 400, milliseconds(600)}, {900, 1100, milliseconds(1000)}}},
        {"in the pause", milliseconds(1100), 300, {}},
        {"from the pause on", milliseconds(1200), 500, {{300, 200, milliseconds(1000)}}},
        // Half a millisecond late: its first sample after the resume is 1.5 s.
        {"between samples", Time(1'199'500'000), 500, {{301, 199, milliseconds(1000) + Time(500'000)}}},
        {"into the open pause", milliseconds(2800), 500, {{0, 200, milliseconds(2300)}}},
        {"in the open pause", milliseconds(3100), 500, {}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(spans.samplesOutsideThePauses(row.captured, row.count, 1000), row.kept);
    }
}

} // namespace
} // namespace orvel
