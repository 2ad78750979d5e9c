/*
 * Pins down the arithmetic that places the webcam overlay in a selection: where it parks, how
 * large a fitted one gets, how far it may hang over an edge, and which resized frames are refused.
 * The functions under test take rectangles and return values, so no window or camera is needed.
 * Most tests walk a table of cases and name the failing one in the message. Because y points up, a
 * frame's y is its lower edge here, and "top" cases have the larger y.
 */
#include "app/recording/WebcamFrameTransformer.h"
#include "app/recording/WebcamStickyFrameTransformer.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

// The selection and the overlay of the examples, y-up.
const QRectF source(100, 100, 400, 300);
const QSizeF overlay(120, 120);

// As the webcam scene makes it.
const WebcamFrameTransformer transformer(40, 1.5);

TEST(WebcamStickyFrameTransformerTest, ParksTheOverlayFifteenPointsInAtEachPlace)
{
    // The selection spans 100 to 500 across and 100 to 400 up. Right places start at 500 - 120 -
    // 15 = 365 and left ones at 100 + 15 = 115; top ones at 400 - 120 - 15 = 265. The middles are
    // 100 + (400 - 120) / 2 = 240 across and 100 + (300 - 120) / 2 = 190 up.
    const std::vector<std::pair<WebcamStickyPlace, QPointF>> cases{
        {WebcamStickyPlace::rightBottomCorner, {365, 115}}, {WebcamStickyPlace::rightTopCorner, {365, 265}},
        {WebcamStickyPlace::rightEdgeMiddle, {365, 190}},   {WebcamStickyPlace::leftBottomCorner, {115, 115}},
        {WebcamStickyPlace::leftTopCorner, {115, 265}},     {WebcamStickyPlace::leftEdgeMiddle, {115, 190}},
        {WebcamStickyPlace::topEdgeMiddle, {240, 265}},     {WebcamStickyPlace::bottomEdgeMiddle, {240, 115}},
    };
    for (const auto& [place, expected] : cases)
        EXPECT_EQ(WebcamStickyFrameTransformer::origin(place, source, overlay), expected) << int(place);
}

TEST(WebcamStickyFrameTransformerTest, StoredNumbersOutsideTheEightPlacesNameNone)
{
    // These numbers are read back from storage, so the values of the first and last place must
    // keep their meaning; -1 and 8 are the nearest numbers outside the range.
    EXPECT_EQ(webcamStickyPlace(0), WebcamStickyPlace::rightBottomCorner);
    EXPECT_EQ(webcamStickyPlace(7), WebcamStickyPlace::bottomEdgeMiddle);
    EXPECT_EQ(webcamStickyPlace(-1), std::nullopt);
    EXPECT_EQ(webcamStickyPlace(8), std::nullopt);
}

TEST(WebcamStickyFrameTransformerTest, TheFittedSideNeverReachesZero)
{
    // The shorter side loses 15 at both ends: 300 - 30 = 270 and 45 - 30 = 15. A side of 30 would
    // leave 0 and one of 20 would leave -10, so both give the minimum instead.
    const std::vector<std::pair<QRectF, qreal>> cases{
        {source, 270},
        {QRectF(0, 0, 100, 45), 15},
        {QRectF(0, 0, 100, 30), WebcamStickyFrameTransformer::minimumFittedSide},
        {QRectF(0, 0, 20, 100), WebcamStickyFrameTransformer::minimumFittedSide},
        {QRectF(0, 0, 0, 0), WebcamStickyFrameTransformer::minimumFittedSide},
    };
    for (const auto& [sourceFrame, expected] : cases) {
        EXPECT_DOUBLE_EQ(WebcamStickyFrameTransformer::fittedSide(sourceFrame), expected)
            << sourceFrame.width() << "x" << sourceFrame.height();
    }
    // The cases above compare with the constant itself and would still pass if it were zero.
    EXPECT_GT(WebcamStickyFrameTransformer::minimumFittedSide, 0);
}

TEST(WebcamFrameTransformerTest, ReachesOnePointFivePastEachEdgeAndNoFurther)
{
    const QRectF inner(0, 0, 400, 300);
    // The limit itself still counts as inside. For a 120 point frame the last allowed x is 400 +
    // 1.5 - 120 = 281.5 and the last allowed y is 300 + 1.5 - 120 = 181.5.
    const std::vector<std::tuple<const char*, QRectF, bool>> cases{
        {"inside", QRectF(10, 10, 120, 120), true},        {"1.5 left", QRectF(-1.5, 10, 120, 120), true},
        {"1.6 left", QRectF(-1.6, 10, 120, 120), false},   {"1.5 below", QRectF(10, -1.5, 120, 120), true},
        {"1.6 below", QRectF(10, -1.6, 120, 120), false},  {"1.5 right", QRectF(281.5, 10, 120, 120), true},
        {"1.6 right", QRectF(281.6, 10, 120, 120), false}, {"1.5 above", QRectF(10, 181.5, 120, 120), true},
        {"1.6 above", QRectF(10, 181.6, 120, 120), false},
    };
    for (const auto& [name, frame, inside] : cases)
        EXPECT_EQ(transformer.isFrameInside(frame, inner), inside) << name;
}

TEST(WebcamFrameTransformerTest, ClampingMovesTheFrameInsideAndKeepsItsSize)
{
    const QRectF inner(0, 0, 400, 300);
    // A frame too large to fit cannot satisfy both sides, and the right and top limits win: 401.5
    // - 500 = -98.5 and 301.5 - 400 = -98.5.
    const std::vector<std::tuple<const char*, QRectF, QRectF>> cases{
        {"past the left", QRectF(-50, 0, 120, 120), QRectF(-1.5, 0, 120, 120)},
        {"past the bottom", QRectF(10, -50, 120, 120), QRectF(10, -1.5, 120, 120)},
        {"past the right", QRectF(350, 10, 120, 120), QRectF(281.5, 10, 120, 120)},
        {"past the top", QRectF(10, 250, 120, 120), QRectF(10, 181.5, 120, 120)},
        {"inside", QRectF(10, 10, 120, 120), QRectF(10, 10, 120, 120)},
        {"larger than the selection", QRectF(-10, -10, 500, 400), QRectF(-98.5, -98.5, 500, 400)},
    };
    for (const auto& [name, frame, expected] : cases)
        EXPECT_EQ(transformer.clampedFrame(frame, inner), expected) << name;
}

TEST(WebcamFrameTransformerTest, AResizedFrameMustStayInsideAndExceedFortyPoints)
{
    // Both sides must be more than 40, so exactly 40 is refused. The 30 by 30 frame breaks both
    // rules, and the bounds error is the one reported. The last frame reaches 520 and 420, past
    // the limits of 501.5 and 401.5.
    const std::vector<std::tuple<QRectF, std::optional<WebcamFrameTranformerError>>> cases{
        {QRectF(115, 115, 41, 41), std::nullopt},
        {QRectF(115, 115, 40, 60), WebcamFrameTranformerError::webcamFrameIsTooSmall},
        {QRectF(115, 115, 60, 40), WebcamFrameTranformerError::webcamFrameIsTooSmall},
        {QRectF(90, 115, 30, 30), WebcamFrameTranformerError::webcamFrameIsOutOfBounds},
        {QRectF(400, 300, 120, 120), WebcamFrameTranformerError::webcamFrameIsOutOfBounds},
    };
    for (const auto& [frame, expected] : cases)
        EXPECT_EQ(transformer.validateResizedFrame(frame, source), expected) << frame.x() << "," << frame.y();
    EXPECT_EQ(localizedDescription(WebcamFrameTranformerError::webcamFrameIsOutOfBounds),
              QStringLiteral("Webcam frame is out of bounds"));
    EXPECT_EQ(localizedDescription(WebcamFrameTranformerError::webcamFrameIsTooSmall),
              QStringLiteral("Webcam is too small"));
}

} // namespace
} // namespace orvel
