#include "Annotations/canvas/text/FontsLayoutHelper.h"
#include "Annotations/model/TextLayoutHelper.h"
#include "Annotations/model/TextParams.h"
#include "Annotations/tests/model/TestFonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace orvel {
namespace {

const QString fontName = QStringLiteral("DejaVuSans-Bold");
const QString sample = QStringLiteral("Fit me in");

QSizeF sizeAt(const QString& text, double fontSize, double width)
{
    TextParams style;
    style.fontName = fontName;
    style.fontSize = fontSize;
    return TextLayoutHelper::wrappedSize(text, style.attributes().font, width);
}

bool fitsAt(double fontSize, const QSizeF& frame)
{
    const QSizeF used = sizeAt(sample, fontSize, frame.width());
    return used.width() <= frame.width() && used.height() <= frame.height();
}

// A frame as wide as the sample in one line at the size and exactly as
// high, so that this size fits and the next larger one does not.
QSizeF frameFittingExactly(double fontSize)
{
    return sizeAt(sample, fontSize, 10000);
}

class FontFittingTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(testing::loadTestFonts()); }
};

TEST_F(FontFittingTest, TheLargestFittingSizeIsTheLargestWholeSizeThatFits)
{
    for (const QSizeF frame : {QSizeF(300, 40), QSizeF(120, 80), QSizeF(160, 15), QSizeF(80, 200)}) {
        SCOPED_TRACE(frame.width());
        const double size = FontsLayoutHelper::largestFittingFontSize(sample, fontName, frame);
        EXPECT_EQ(size, std::trunc(size));
        EXPECT_TRUE(fitsAt(size, frame));
        for (double larger = size + 1; larger <= frame.height(); ++larger)
            EXPECT_FALSE(fitsAt(larger, frame)) << larger;
    }
}

TEST_F(FontFittingTest, AFrameTooSmallForAnySizeGivesOneOrNothing)
{
    for (const QSizeF frame : {QSizeF(300, 0.5), QSizeF(0.5, 300), QSizeF(300, 0), QSizeF(1, 1)}) {
        SCOPED_TRACE(frame.width());
        EXPECT_EQ(FontsLayoutHelper::largestFittingFontSize(sample, fontName, frame), 1);
        EXPECT_FALSE(FontsLayoutHelper::nextFittingFontSize(sample, fontName, frame, false, 30));
        EXPECT_FALSE(FontsLayoutHelper::nextFittingFontSize(sample, fontName, frame, true, 30));
    }
}

TEST_F(FontFittingTest, GrowingTakesAtMostTwoPointsAStep)
{
    const struct {
        double fitting;
        double current;
        std::optional<double> expected;
    } cases[] = {
        {60, 30, 32},        // room for much more: two points more
        {31, 30, 31},        // 32 tried first and does not fit
        {30, 30, 30},        // only the present size still fits
        {29, 30, std::nullopt},
        {60, 30.7, 32},      // candidates from the whole part of 32.7
        {60, 0.5, 2},        // never a size below 1
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.fitting);
        SCOPED_TRACE(row.current);
        EXPECT_EQ(FontsLayoutHelper::nextFittingFontSize(sample, fontName, frameFittingExactly(row.fitting), true,
                                                         row.current),
                  row.expected);
    }
}

TEST_F(FontFittingTest, ShrinkingTakesTheLargestFittingSizeUpToThePresentOne)
{
    const QSizeF frame = frameFittingExactly(18);
    EXPECT_EQ(FontsLayoutHelper::nextFittingFontSize(sample, fontName, frame, false, 30), 18);
    EXPECT_EQ(FontsLayoutHelper::nextFittingFontSize(sample, fontName, frame, false, 18.9), 18);
    // Never larger than the present size, however much room there is.
    EXPECT_EQ(FontsLayoutHelper::nextFittingFontSize(sample, fontName, frame, false, 12), 12);
    EXPECT_EQ(FontsLayoutHelper::largestFittingFontSize(sample, fontName, frame), 18);
}

TEST_F(FontFittingTest, ANarrowFrameFitsASizeAtWhichTheTextWraps)
{
    // As wide as the sample's widest word at 20: each word goes on a line of
    // its own, and the frame is as high as those lines.
    double widestWord = 0;
    for (const QString& word : sample.split(QLatin1Char(' ')))
        widestWord = std::max(widestWord, sizeAt(word, 20, 10000).width());
    const QSizeF frame(widestWord + 1, sizeAt(sample, 20, widestWord + 1).height());
    ASSERT_GT(frame.height(), frameFittingExactly(20).height() * 2);
    EXPECT_EQ(FontsLayoutHelper::largestFittingFontSize(sample, fontName, frame), 20);
}

} // namespace
} // namespace orvel
