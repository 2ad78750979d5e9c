#include "Platform/recording/SampleTimeLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvel {
namespace {

using std::chrono::milliseconds;

// Buffers at 48 kHz, read at the times given (ms), of 20 ms each unless
// their lengths (ms) are given; the times of their first samples (ms) once
// the time line has them.
struct TimeLineCase {
    const char* name;
    std::vector<int> readAt;
    std::vector<int> placedAt;
    std::vector<int> lengths = {};
};

class SampleTimeLineTest : public ::testing::TestWithParam<TimeLineCase> {};

TEST_P(SampleTimeLineTest, TheSamplesCountKeepsTheTimeFromTheSoonestRead)
{
    SampleTimeLine timeLine(48000);
    const TimeLineCase& row = GetParam();
    std::vector<int> placed;
    for (std::size_t index = 0; index < row.readAt.size(); ++index) {
        const int length = row.lengths.empty() ? 20 : row.lengths[index];
        const HostTime at = timeLine.place(milliseconds(row.readAt[index]), length * 48);
        placed.push_back(int(std::chrono::duration_cast<milliseconds>(at).count()));
    }
    EXPECT_EQ(placed, GetParam().placedAt);
}

INSTANTIATE_TEST_SUITE_P(SampleTimeLine, SampleTimeLineTest,
    ::testing::Values(
        // A read late by the machine's load moves nothing.
        TimeLineCase {"pacedReads", {1020, 1040, 1065, 1080}, {1000, 1020, 1040, 1060}},
        // Held up for a quarter of a second: the buffers follow on without a
        // gap, however late they were read.
        TimeLineCase {"heldUpReader", {1020, 1040, 1300, 1300, 1300, 1300, 1300, 1300, 1300, 1300, 1300, 1300, 1300,
                                          1300, 1300, 1320},
            {1000, 1020, 1040, 1060, 1080, 1100, 1120, 1140, 1160, 1180, 1200, 1220, 1240, 1260, 1280, 1300}},
        // A backlog read at once: once read at the pace of sound again, the
        // buffers lie where the backlog began.
        TimeLineCase {"backlogReadAtOnce", {1000, 1000, 1000, 1000, 1000, 1020, 1040}, {980, 980, 980, 980, 980, 1000, 1020}},
        // A source that gave nothing for three seconds (a headset that
        // dropped out, a writer that stopped) and then gives its sound at
        // the pace it is heard: that sound lies after the silence.
        TimeLineCase {"soundAtItsPaceAfterADropout", {1020, 1040, 4060, 4080, 4100}, {1000, 1020, 4040, 4060, 4080}},
        // The same after a held-up reader read the first 200 ms at once.
        TimeLineCase {"backlogAfterADropout", {1020, 1040, 4260, 4280}, {1000, 1020, 4060, 4260}, {20, 20, 200, 20}},
        // A reader or a writer late by less than a quiet spell moves nothing.
        TimeLineCase {"hiccup", {1020, 1040, 1240, 1260}, {1000, 1020, 1040, 1060}},
        // Blocks of a second, one of them 900 ms late, and then a block of
        // 3 s that came in a burst after nothing for 3 s: each belongs to the
        // time behind it, right after the one before.
        TimeLineCase {"lateBlocks", {1000, 2000, 3900, 6900}, {0, 1000, 2000, 3000}, {1000, 1000, 1000, 3000}},
        // A block of a second handed over slowly: its first piece looks as
        // if just heard, until the rest fills the quiet spell up; from then
        // on the count places the block right after the one before (the
        // stream's output moves the first piece back before the rest).
        TimeLineCase {"blockInSlowPieces", {1000, 2000, 2100, 3000}, {0, 1800, 1200, 2000}, {1000, 200, 800, 1000}}),
    [](const ::testing::TestParamInfo<TimeLineCase>& row) { return std::string(row.param.name); });

} // namespace
} // namespace orvel
