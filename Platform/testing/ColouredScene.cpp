/*
 * Builds a test picture of known colours on the screen and checks that a recorded frame shows just
 * that. Both scenes lay out the same rectangles from kRecorded and the three colours here, one
 * with Qt windows and one with server-painted ones, and expectTheSceneIn() compares a frame with
 * the same constants.
 */
#include "Platform/testing/ColouredScene.h"

#include "Platform/testing/ColouredWindows.h"
#include "Platform/testing/MovieProbe.h"

#include <gtest/gtest.h>

namespace orvel::testing {

namespace {

const QColor kRed(220, 30, 40), kBlue(30, 50, 210), kGreen(20, 200, 40);

} // namespace

// Members are initialised in declaration order, so the green window is shown first and the halves
// come to lie above it. Left covers x 200 to 519, right 520 to 839.
ColouredScene::ColouredScene()
    : surround(showColouredWindow(kRecorded.adjusted(-40, -40, 40, 40), kGreen))
    , left(showColouredWindow(QRect(kRecorded.topLeft(), QSize(kRecorded.width() / 2, kRecorded.height())), kRed))
    , right(showColouredWindow(QRect(kRecorded.topLeft() + QPoint(kRecorded.width() / 2, 0),
                                     QSize(kRecorded.width() / 2, kRecorded.height())),
                               kBlue))
{
}

ServerPaintedScene::ServerPaintedScene()
    : surround(kRecorded.adjusted(-40, -40, 40, 40), kGreen, kGreen), halves(kRecorded, kRed, kBlue)
{
}

void expectTheSceneIn(const QImage& frame)
{
    // A wrong size ends the check here, before fixed points such as (480, 180) could fall outside
    // the frame.
    ASSERT_EQ(frame.size(), kRecorded.size());
    struct Probe {
        QPoint point;
        QColor colour;
    };
    const int right = frame.width() - 1, bottom = frame.height() - 1;
    for (const Probe& probe : {Probe{{0, 0}, kRed}, Probe{{0, bottom}, kRed}, Probe{{160, 180}, kRed},
                               Probe{{right, 0}, kBlue}, Probe{{right, bottom}, kBlue}, Probe{{480, 180}, kBlue}}) {
        const QColor seen = frame.pixelColor(probe.point);
        // Edges blur a little through yuv420p; green would be far off.
        EXPECT_TRUE(isCloseTo(seen, probe.colour, 40))
            << probe.point.x() << "," << probe.point.y() << " is " << seen.name().toStdString();
    }
}

} // namespace orvel::testing
