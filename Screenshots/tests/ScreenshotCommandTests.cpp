/*
 * Checks the steps of a capture that can be tested without starting a program: writing and reading
 * option words, building the grabber's arguments, reading the selector's output and spanning a
 * rectangle between two points. The tables pair each input with its exact result, and for the
 * selector's output also with the text printed on the way. One test passes a rectangle through the
 * writer, the parser and the grabber's arguments in turn, so these have to keep agreeing.
 */
#include "Screenshots/CapturedRectReader.h"
#include "Screenshots/ScreenshotCommand.h"
#include "Screenshots/ScreenshotRectHandler.h"
#include "Screenshots/ScreenshotTools.h"

#include <gtest/gtest.h>

namespace orvel::Screenshots {
namespace {

// One area word and the settings it is made from; no rect stands for a selection by the user.
struct AreaWordCase {
    bool soundEnabled;
    std::optional<QRectF> rect;
    QString word;
};

TEST(ScreenshotCommand, AreaOptionWordsTruncateTheRectangleTowardsZero)
{
    // The negative row tells truncation from rounding down: -5.9 becomes -5 and not -6, and -0.4
    // becomes 0 without a sign. The sizes 1.99 and 0.5 become 1 and 0.
    const AreaWordCase cases[] = {
        {true, std::nullopt, QStringLiteral("-s")},
        {false, std::nullopt, QStringLiteral("-xs")},
        {true, QRectF(10.7, 20.2, 300.9, 200.5), QStringLiteral("-R10,20,300,200")},
        {false, QRectF(10.7, 20.2, 300.9, 200.5), QStringLiteral("-xR10,20,300,200")},
        {true, QRectF(-5.9, -0.4, 1.99, 0.5), QStringLiteral("-R-5,0,1,0")},
    };
    for (const AreaWordCase& c : cases)
        EXPECT_EQ(ScreenshotCommand::areaOptionWord(c.soundEnabled, c.rect), c.word) << c.word.toStdString();
}

TEST(ScreenshotCommand, WindowOptionWordsAddSoundThenShadowLetters)
{
    EXPECT_EQ(ScreenshotCommand::windowOptionWord(true, true), QStringLiteral("-w"));
    EXPECT_EQ(ScreenshotCommand::windowOptionWord(false, true), QStringLiteral("-wx"));
    EXPECT_EQ(ScreenshotCommand::windowOptionWord(true, false), QStringLiteral("-wo"));
    // With both letters present x comes before o; the reversed "-wox" is refused by request(), as
    // checked below.
    EXPECT_EQ(ScreenshotCommand::windowOptionWord(false, false), QStringLiteral("-wxo"));
}

// The word decides what the grabber is told; interactive words go through the
// selector first (checked with the runner), given rectangles straight to it.
TEST(ScreenshotCommand, EveryWordTheRunnerMakesReadsBackAsItsRequest)
{
    using Kind = ScreenshotCommand::Request::Kind;
    // The last two values are the sound and the shadow; an area word cannot turn the shadow off,
    // so it reads back as true.
    EXPECT_EQ(ScreenshotCommand::request(QStringLiteral("-xs")),
              (ScreenshotCommand::Request{Kind::interactiveArea, {}, false, true}));
    EXPECT_EQ(ScreenshotCommand::request(QStringLiteral("-R-5,0,1,0")),
              (ScreenshotCommand::Request{Kind::givenArea, QRect(-5, 0, 1, 0), true, true}));
    EXPECT_EQ(ScreenshotCommand::request(QStringLiteral("-wo")),
              (ScreenshotCommand::Request{Kind::interactiveWindow, {}, true, false}));
    // Near misses: an empty word, a lone dash, x after s, three numbers, a letter for a number, o
    // before x and a missing dash.
    for (const char* word : {"", "-", "-sx", "-R1,2,3", "-Rx,1,2,3", "-wox", "s"})
        EXPECT_EQ(ScreenshotCommand::request(QString::fromLatin1(word)), std::nullopt) << word;

    // The fractions are lost when the word is written, so the grabber is told 300x200+10+20 for a
    // rectangle of 300.9 x 200.5 at (10.7, 20.2).
    const auto request = ScreenshotCommand::request(ScreenshotCommand::areaOptionWord(true, QRectF(10.7, 20.2, 300.9, 200.5)));
    ASSERT_TRUE(request);
    EXPECT_EQ(ScreenshotTools{}.grabArea(request->area, QStringLiteral("/tmp/a.png")),
              (ToolInvocation{QStringLiteral("maim"),
                              {QStringLiteral("-u"), QStringLiteral("-g"), QStringLiteral("300x200+10+20"),
                               QStringLiteral("/tmp/a.png")}}));
}

// One output of the selector, the rectangle read from it and the text printed while reading.
struct RectOutputCase {
    const char* output;
    std::optional<QRectF> rect;
    // The one diagnostic line, or empty for none.
    std::string printed;
};

TEST(CapturedRectReader, TakesFourWholeNumbersAfterTheCancelFlag)
{
    // The flag is dropped and the four numbers after it are taken, whatever white space surrounds
    // them. Too few or too many whole numbers give none without a word, while a part that is not a
    // whole number, or an empty output, also prints a line.
    const RectOutputCase cases[] = {
        {"0 110 120 300 200", QRectF(110, 120, 300, 200), ""},
        {"0 -20 5 40 30\n", QRectF(-20, 5, 40, 30), ""},
        {"  0   1 2 3 4  ", QRectF(1, 2, 3, 4), ""},
        {"0 110 120 300", std::nullopt, ""},
        {"0 1 2 3 4 5", std::nullopt, ""},
        {"0 10.5 2 3 4", std::nullopt, "Selection geometry is not [Int] array as required: 0 10.5 2 3 4\n"},
        {"X=1 Y=2", std::nullopt, "Selection geometry is not [Int] array as required: X=1 Y=2\n"},
        {"", std::nullopt, "Can't read the captured rectangle: the selector printed nothing\n"},
    };
    for (const RectOutputCase& c : cases) {
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(CapturedRectReader::readCapturedRect(c.output), c.rect) << c.output;
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.printed) << c.output;
    }
}

TEST(CapturedRectReader, TellsCancelledSelectionsFromFailedOnes)
{
    // A cancellation shows in two ways: by the notice on standard error with status 1, or by a
    // leading 1 in the output with status 0. Status 1 with another message, as when the mouse
    // can't be grabbed, is a failure.
    const ToolRun cancelledByKey{true, 1, "", "Selection was cancelled by keystroke or right-click.\n"};
    const ToolRun cancelFlag{true, 0, "1 0 0 0 0", ""};
    const ToolRun noPointer{true, 1, "", "Slop encountered an error:\nCouldn't grab the mouse after 10 tries.\n"};
    const ToolRun chosen{true, 0, "0 1 2 3 4", ""};
    EXPECT_TRUE(CapturedRectReader::isCancelled(cancelledByKey));
    EXPECT_TRUE(CapturedRectReader::isCancelled(cancelFlag));
    EXPECT_FALSE(CapturedRectReader::isCancelled(noPointer));
    EXPECT_FALSE(CapturedRectReader::isCancelled(chosen));
}


// Two points in the order they are passed, and the rectangle expected between them.
struct PointsCase {
    QPointF first;
    QPointF second;
    std::optional<QRectF> rect;
};

TEST(RectBetween, SpansBothPointsWhicheverComesFirst)
{
    // The first three rows reach the same rectangle from different corners. None comes only when
    // both points are at the origin: (0, 0) with (0, 30) still gives a rectangle of width 0, and
    // two equal points elsewhere give one of size 0 x 0.
    const PointsCase cases[] = {
        {{500, 400}, {100, 100}, QRectF(100, 100, 400, 300)},
        {{100, 100}, {500, 400}, QRectF(100, 100, 400, 300)},
        {{100, 400}, {500, 100}, QRectF(100, 100, 400, 300)},
        {{250, 250}, {250, 250}, QRectF(250, 250, 0, 0)},
        {{0, 0}, {0, 30}, QRectF(0, 0, 0, 30)},
        {{0, 0}, {0, 0}, std::nullopt},
    };
    for (const PointsCase& c : cases)
        EXPECT_EQ(rectBetween(c.first, c.second), c.rect);
}

} // namespace
} // namespace orvel::Screenshots
