/*
 * Checks the arithmetic that picks the frames of a GIF and the times of a movie to read, without
 * any real file. GIF lengths run through a table of cases, movie lengths through single tests that
 * spell out the times. Both follow one idea: short input is sampled once a second, and longer
 * input gets a wider step that keeps the count near 120.
 */
#include "app/library/ocr/FrameSampling.h"

#include <gtest/gtest.h>

using namespace orvel;

namespace {

struct GifCase {
    int frameCount;
    int expectedCount;
    // Seen through the positions alone, so it has no effect in the rows with no index or one:
    // position 0 times any step is 0.
    int expectedStep;
};

class GifFrameSampling : public ::testing::TestWithParam<GifCase> {};

} // namespace

TEST_P(GifFrameSampling, TakesOneFramePerSecondOfFifteenFramesUpToAbout120)
{
    const GifCase& sample = GetParam();
    const QList<int> indices = FrameSampling::gifFrameIndices(sample.frameCount);

    ASSERT_EQ(indices.size(), sample.expectedCount);
    for (qsizetype position = 0; position < indices.size(); ++position)
        EXPECT_EQ(indices[position], position * sample.expectedStep);
    // The case of no frames gives an empty list, on which last() must not be called.
    if (!indices.isEmpty()) {
        EXPECT_LT(indices.last(), sample.frameCount);
    }
}

// For 1815 frames, 1815 / 120 = 15.125 becomes a step of 16, and the indices 0, 16 ... 1808 are
// 114. Kept at 15, the step would give 121.
INSTANTIATE_TEST_SUITE_P(Lengths, GifFrameSampling,
                         ::testing::Values(GifCase{0, 0, 15}, GifCase{1, 1, 15}, GifCase{14, 1, 15},
                                           GifCase{30, 2, 15},       // frames 0 and 15
                                           GifCase{1800, 120, 15},   // exactly two minutes
                                           GifCase{1815, 114, 16},   // 121 s: 15.125 rounded up
                                           GifCase{3000, 120, 25}), // 200 s: frames 0, 25 ... 2975
                         [](const ::testing::TestParamInfo<GifCase>& sample) {
                             // The suffix becomes part of the test's name, so it must be unique
                             // and made of letters and digits, as in "1815Frames".
                             return std::to_string(sample.param.frameCount) + "Frames";
                         });

namespace {

QList<MediaTime> seconds(const QList<double>& values, qint32 timescale)
{
    QList<MediaTime> times;
    for (const double value : values)
        times.append(MediaTime{qint64(value * timescale), timescale});
    return times;
}

} // namespace

TEST(MovieFrameSampling, ShortMoviesGiveATickEveryWholeSecondAndTheEnd)
{
    const qint32 scale = 600;
    const MediaTime tick{1, scale};
    QList<MediaTime> expected{tick};
    // 3300 / 600 is 5.5 seconds. The whole second 5 is missing on purpose: the last whole second
    // gives way to the end of the movie.
    expected += seconds({1, 2, 3, 4, 5.5}, scale);
    EXPECT_EQ(FrameSampling::movieFrameTimes(MediaTime{3300, scale}), expected);

    // Half a second holds no whole second, which leaves the tick and the end.
    EXPECT_EQ(FrameSampling::movieFrameTimes(MediaTime{300, scale}), (QList<MediaTime>{tick, MediaTime{300, scale}}));
}

TEST(MovieFrameSampling, AMovieJustUnderTwoMinutesAndOneSecondStillGoesSecondBySecond)
{
    const QList<MediaTime> times = FrameSampling::movieFrameTimes(MediaTime{120'900, 1000});

    // The tick, the seconds 1 to 119 and the end at 120.9 make 121; second 120 gives way to the
    // end.
    ASSERT_EQ(times.size(), 121);
    EXPECT_EQ(times[1], (MediaTime{1000, 1000}));
    EXPECT_EQ(times[119], (MediaTime{119'000, 1000}));
    EXPECT_EQ(times.last(), (MediaTime{120'900, 1000}));
}

TEST(MovieFrameSampling, LongMoviesAreSpreadOverAbout120Frames)
{
    // 200 seconds, too long for one frame a second. The step becomes 1025 units of 1/600 second,
    // about 1.7 seconds.
    const QList<MediaTime> times = FrameSampling::movieFrameTimes(MediaTime{120'000, 600});

    ASSERT_EQ(times.size(), 120);
    // The tick comes twice: once as the tick, once as the first step.
    EXPECT_EQ(times[0], (MediaTime{1, 600}));
    EXPECT_EQ(times[1], (MediaTime{1, 600}));
    EXPECT_EQ(times[2], (MediaTime{1026, 600}));
    EXPECT_EQ(times[3], (MediaTime{2051, 600}));
    EXPECT_EQ(times.last(), (MediaTime{120'000, 600}));
    // The last step must stay before the end, or the last frame would be read twice. Counted on by
    // 1025 from 1, it is 1 + 117 * 1025 = 119'926.
    EXPECT_LT(times[times.size() - 2].value, 120'000);
}
