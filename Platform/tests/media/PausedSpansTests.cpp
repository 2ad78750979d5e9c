#include "Platform/recording/PausedSpans.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

// Paused from 100 to 150 and from 200 to 230, and again from 300 on.
void pauseThreeTimes(PausedSpans& spans)
{
    spans.pause(100);
    spans.resume(150);
    spans.pause(200);
    // A second pause or resume changes nothing.
    spans.pause(210);
    spans.resume(230);
    spans.resume(240);
    spans.pause(300);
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
        EXPECT_EQ(spans.timeWithoutPauses(packet.stamp), packet.time) << "stamp " << packet.stamp;
    }
}

} // namespace
} // namespace orvel
