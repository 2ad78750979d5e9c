/*
 * Takes a shown selection window through the calls of a screen recording and checks its knobs,
 * border, input flag and click circles after each step. The usual order is preparing, starting,
 * pausing, resuming, then stopping, finishing or failing. Clicks are made through the X server and
 * not sent to the widget, because the prepared window lets the mouse through. They arrive by way
 * of the event loop, so a circle is awaited, while its absence is checked after a fixed pause.
 */
#include "app/capture/SelectionWindowController.h"
#include "app/controls/AppColors.h"

#include "Platform/testing/EventLoop.h"
#include "Platform/testing/XInput.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace orvel {
namespace {

// A selection shown for a recording: the clicks land on the desktop below,
// since the window lets them through once the recording is prepared.
class RecordingSelectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ServiceContainer::shared().removeAll();
        ServiceContainer::shared().registerType<SelectionPresetService, SelectionPresetsManager>(
            QStringLiteral("selectionPresetsService"));
        QScreen* screen = QGuiApplication::primaryScreen();
        m_controller = std::make_unique<SelectionWindowController>(SelectionWindowControllerAssembler::makeWindow(*screen));
        m_controller->showWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view()));
        m_controller->addKnobs();
        // The selection spans x 400 to 1000 and y 300 to 700; every click in these tests falls
        // inside it.
        m_controller->setSelection({}, false, std::nullopt, InitialImageMode::full, QRectF(400, 300, 600, 400));
    }
    void TearDown() override
    {
        // The window is destroyed before the services it was built with are removed.
        m_controller.reset();
        ServiceContainer::shared().removeAll();
    }

    SelectionView* view() const { return m_controller->selectionView(); }

    // Presses a button at the point, leaving it down.
    void press(const QPoint& at, int button)
    {
        testing::XInput::moveTo(at);
        testing::XInput::press(button);
    }
    // The X server holds the button's state, so a button left down would still be down for the
    // next test.
    void release(int button) { testing::XInput::release(button); }

    bool circleAppears() const
    {
        return testing::processEventsUntil([this] { return view()->mouseCircle().has_value(); }, std::chrono::seconds(2));
    }

    std::unique_ptr<SelectionWindowController> m_controller;
};

TEST_F(RecordingSelectionTest, PreparingTakesTheKnobsAndLetsTheMouseThrough)
{
    QImage desktop(view()->size(), QImage::Format_RGB32);
    desktop.fill(Qt::darkCyan);
    // Set first, so that its absence below is the work of screencastWillStart().
    m_controller->setBackdrop(desktop);
    m_controller->screencastWillStart(QRectF(400, 300, 600, 400));
    EXPECT_TRUE(view()->knobs().isEmpty());
    EXPECT_FALSE(view()->hasBackdrop()) << "the rest of the screen is seen live during the recording";
    EXPECT_TRUE(view()->windowHandle()->flags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(view()->isBorderHidden());

    // A failed start does not undo the preparation: the border stays hidden and the knobs do not
    // come back.
    m_controller->screencastDidFailToStart(ErrorValue(QStringLiteral("no encoder")));
    EXPECT_TRUE(view()->isBorderHidden());
    EXPECT_TRUE(view()->knobs().isEmpty());
}

TEST_F(RecordingSelectionTest, ClickCirclesFollowTheButtonsWhileRecordingAndStopWhilePaused)
{
    m_controller->setNeedHighlightMouseDuringRecording(true);
    // Here the countdown, not screencastWillStart(), prepares the window for the mouse.
    m_controller->timerBeforeRecordingWillStart(3);
    m_controller->screencastDidStart();
    EXPECT_FALSE(view()->isBorderHidden());

    press({700, 500}, 1);
    ASSERT_TRUE(circleAppears());
    // The circle's colour tells the buttons apart: black for button 1, the left one, and green for
    // button 3, the right one.
    EXPECT_EQ(view()->mouseCircle()->colour, QColor(Qt::black));
    testing::XInput::moveTo({720, 520});
    // The circle follows the pointer while the button is held. Its centre is in the view's
    // coordinates, so the global point is mapped before comparing, and the optional is tested
    // before it is read.
    EXPECT_TRUE(testing::processEventsUntil(
        [this] { return view()->mouseCircle() && view()->mouseCircle()->center == view()->mapFromGlobal(QPointF(720, 520)); }));
    release(1);
    ASSERT_TRUE(testing::processEventsUntil([this] { return !view()->mouseCircle().has_value(); }));

    m_controller->screencastDidPause();
    EXPECT_FALSE(view()->isBorderHidden());
    press({600, 450}, 3);
    // There is no event to wait for when nothing should happen, so the click gets 300 ms to
    // arrive.
    testing::processEventsFor(std::chrono::milliseconds(300));
    EXPECT_FALSE(view()->mouseCircle().has_value());
    // Released before resuming, so that the next press is a new one.
    release(3);

    m_controller->screencastDidResume();
    press({650, 480}, 3);
    ASSERT_TRUE(circleAppears());
    EXPECT_EQ(view()->mouseCircle()->colour, AppColors::appGreenColor());
    release(3);
    ASSERT_TRUE(testing::processEventsUntil([this] { return !view()->mouseCircle().has_value(); }));

    m_controller->screencastDidStop(std::nullopt);
    EXPECT_TRUE(view()->isBorderHidden());
    press({700, 500}, 1);
    testing::processEventsFor(std::chrono::milliseconds(300));
    EXPECT_FALSE(view()->mouseCircle().has_value());
    release(1);
}

TEST_F(RecordingSelectionTest, TheBorderIsOrangeWhileRecordingAndGreenWhilePaused)
{
    m_controller->screencastWillStart(QRectF());
    // Two points left of the selection's edge at x 400 and halfway down its height, which is on
    // the border. Each call paints the view afresh, so no events need to be processed after a
    // change of state.
    const auto borderColour = [this] { return view()->grab().toImage().pixelColor(398, 500); };
    m_controller->screencastDidStart();
    EXPECT_EQ(borderColour(), AppColors::appOrangeColor());
    m_controller->screencastDidPause();
    EXPECT_EQ(borderColour(), AppColors::appGreenColor());
    m_controller->screencastDidFinish(QUrl(), false);
    EXPECT_TRUE(view()->isBorderHidden());
}

TEST_F(RecordingSelectionTest, WithoutHighlightingNoCircleIsDrawn)
{
    m_controller->screencastWillStart(QRectF());
    m_controller->screencastDidStart();
    // The same press as in the highlighting test, but setNeedHighlightMouseDuringRecording() was
    // not called: highlighting is off unless asked for.
    press({700, 500}, 1);
    testing::processEventsFor(std::chrono::milliseconds(300));
    EXPECT_FALSE(view()->mouseCircle().has_value());
    release(1);
}

} // namespace
} // namespace orvel
