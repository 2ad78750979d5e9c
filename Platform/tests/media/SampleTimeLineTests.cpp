#include "Platform/recording/SampleTimeLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvel {
namespace {

using std::chrono::milliseconds;

// Buffers of 20 ms at 48 kHz, read at the times given (ms); the times of
// their first samples (ms) once the time line has them.
struct TimeLineCase {
    const char* name;
    std::vector<int> readAt;
    std::vector<int> placedAt;
};

class SampleTimeLineTest : public ::testing::TestWithParam<TimeLineCase> {};

TEST_P(SampleTimeLineTest, TheSamplesCountKeepsTheTimeFromTheSoonestRead)
{
    SampleTimeLine timeLine(48000);
    std::vector<int> placed;
    for (const int read : GetParam().readAt)
        placed.push_back(int(std::chrono::duration_cast<milliseconds>(timeLine.place(milliseconds(read), 960)).count()));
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
        TimeLineCase {"backlogReadAtOnce", {1000, 1000, 1000, 1000, 1000, 1020, 1040}, {980, 980, 980, 980, 980, 1000, 1020}}),
    [](const ::testing::TestParamInfo<TimeLineCase>& row) { return std::string(row.param.name); });

} // namespace
} // namespace orvel
