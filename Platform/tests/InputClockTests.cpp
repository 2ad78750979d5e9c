#include "Platform/PlatformLoader.h"
#include "Platform/input/InputClock.h"
#include "Platform/input/NullInputClock.h"
#include "Platform/testing/EventLoop.h"
#include "Platform/testing/XInput.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QThread>
#include <QWindow>

#include <gtest/gtest.h>

#include <optional>

namespace orvel {
namespace {

using namespace std::chrono_literals;

// Notes when, by the clock, the presses it gets were made.
class PressedWindow : public QWindow {
public:
    explicit PressedWindow(const InputClock& clock) : m_clock(clock) {}

    std::optional<InputTime> pressedAt;

protected:
    void mousePressEvent(QMouseEvent* event) override { pressedAt = m_clock.timeOf(*event); }

private:
    const InputClock& m_clock;
};

TEST(InputTimeTest, TheDifferenceOfTwoMomentsHoldsAcrossTheClocksComingRoundToZero)
{
    const struct {
        InputTime later;
        InputTime earlier;
        std::chrono::milliseconds difference;
    } rows[] = {
        {{1250}, {1000}, 250ms},
        {{1000}, {1250}, -250ms},
        {{5}, {0xFFFFFFFB}, 10ms},
        {{0xFFFFFFFB}, {5}, -10ms},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.later - row.earlier, row.difference) << row.later.milliseconds << " - " << row.earlier.milliseconds;
}

// A click the program gets to only long after it was made still tells when
// it was made, between the times read just before and just after it.
TEST(X11InputClockTest, AClickHandledLateIsTimedWhenItWasMade)
{
    ASSERT_NE(qGuiApp->nativeInterface<QNativeInterface::QX11Application>(), nullptr) << "needs an X server";
    const std::unique_ptr<InputClock> clock = PlatformLoader::forApplication().createInputClock();
    PressedWindow window(*clock);
    window.setGeometry(100, 100, 200, 100);
    window.show();
    ASSERT_TRUE(testing::processEventsUntil([&] { return window.isExposed(); }));

    const std::optional<InputTime> before = clock->now();
    testing::XInput::click(window.geometry().center());
    const std::optional<InputTime> after = clock->now();
    ASSERT_TRUE(before && after);
    // Busy: the program handles nothing for a while.
    QThread::msleep(400);
    ASSERT_TRUE(testing::processEventsUntil([&] { return window.pressedAt.has_value(); }));
    const std::optional<InputTime> handled = clock->now();
    ASSERT_TRUE(handled);

    EXPECT_GE(*window.pressedAt - *before, 0ms);
    EXPECT_LE(*window.pressedAt - *after, 0ms);
    EXPECT_GE(*handled - *window.pressedAt, 400ms);
}

// Without the display server's clock, time runs as the program's, and an
// event is taken as made when asked about.
TEST(NullInputClockTest, RunsWithTheProgramsTimeAndTimesAnEventWhenAsked)
{
    const NullInputClock clock;
    const std::optional<InputTime> start = clock.now();
    QThread::msleep(50);
    const QMouseEvent press(QEvent::MouseButtonPress, QPointF(), QPointF(), Qt::LeftButton, Qt::LeftButton,
                            Qt::NoModifier);
    const std::optional<InputTime> asking = clock.now();
    const std::optional<InputTime> pressed = clock.timeOf(press);
    const std::optional<InputTime> asked = clock.now();
    ASSERT_TRUE(start && asking && pressed && asked);
    EXPECT_GE(*pressed - *start, 50ms);
    // Between the readings just before and after it was asked about.
    EXPECT_GE(*pressed - *asking, 0ms);
    EXPECT_LE(*pressed - *asked, 0ms);
}

} // namespace
} // namespace orvel
