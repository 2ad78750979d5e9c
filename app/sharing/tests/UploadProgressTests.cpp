/*
 * Checks how UploadProgress joins several uploads into one fraction, weighted by their sizes, and
 * how that fraction becomes a percentage text. Uploads are told apart by the address given to
 * start(), and the same address goes to the later calls.
 */
#include "app/sharing/UploadProgress.h"

#include <gtest/gtest.h>

#include <limits>

namespace orvel {
namespace {

// Only the addresses of these two serve, as keys; their values are never read.
int first;
int second;

TEST(UploadProgressTest, UploadsAreWeightedBySizeAndAFinishedOneKeepsItsShare)
{
    UploadProgress progress;
    progress.start(&first, 100);
    progress.update(&first, 0.5);
    EXPECT_EQ(UploadProgress::text(progress.fraction()), QStringLiteral("50%"));

    // A joining upload restarts the sum from what runs now.
    progress.start(&second, 300);
    // Half of 100 bytes and none of 300 make 50 / 400 = 0.125, shown as 12%.
    progress.update(&first, 0.5);
    progress.update(&second, 0.0);
    EXPECT_EQ(UploadProgress::text(progress.fraction()), QStringLiteral("12%"));

    // The finished upload counts in full and stays in the total: 100 / 400 = 25%.
    progress.finish(&first);
    EXPECT_EQ(progress.runningCount(), 1);
    EXPECT_EQ(UploadProgress::text(progress.fraction()), QStringLiteral("25%"));
    progress.update(&second, 0.5);
    EXPECT_DOUBLE_EQ(progress.fraction(), 0.25 + 0.5 * 300 / 400);

    progress.drop(&second);
    EXPECT_EQ(progress.runningCount(), 0);
}

TEST(UploadProgressTest, AFailedUploadLeavesTheOthersAgainstTheirOwnTotal)
{
    UploadProgress progress;
    progress.start(&first, 100);
    progress.start(&second, 300);
    progress.update(&first, 1.0);
    progress.update(&second, 0.5);
    // Dropping takes the upload's bytes out of both sums, leaving 150 / 300 = 50%. Had they
    // stayed, it would be 250 / 400, or 62%.
    progress.drop(&first);
    EXPECT_EQ(UploadProgress::text(progress.fraction()), QStringLiteral("50%"));
}

TEST(UploadProgressTest, RunningUploadsOfNoBytesShowNothingDone)
{
    UploadProgress progress;
    // A total of zero bytes leaves nothing to divide by, so the reported 0.7 must not show.
    progress.start(&first, 0);
    progress.update(&first, 0.7);
    EXPECT_EQ(UploadProgress::text(progress.fraction()), QStringLiteral("0%"));
}

TEST(UploadProgressTest, TheTextIsTheTruncatedPercentageHeldToTheWholeRange)
{
    // Truncation keeps 100% for a finished upload: 0.999 gives 99%. Finite values are held to the
    // range, but infinity gives 0%, not 100%.
    const struct {
        double fraction;
        const char* text;
    } cases[] = {
        {0.0, "0%"},
        {0.125, "12%"},
        {0.999, "99%"},
        {1.0, "100%"},
        // An upload of unknown size reports -1.
        {-1.0, "0%"},
        {1.7, "100%"},
        {std::numeric_limits<double>::quiet_NaN(), "0%"},
        {std::numeric_limits<double>::infinity(), "0%"},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(UploadProgress::text(testCase.fraction), QLatin1String(testCase.text)) << testCase.fraction;
}

} // namespace
} // namespace orvel
