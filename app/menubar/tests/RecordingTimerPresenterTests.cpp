/*
 * Runs a ScreenRecordingTimer on a hand-moved clock and checks what its presenter puts on a real
 * tray icon through a shared StatusItemManager. Recording events and clock steps go into the
 * timer, and the title, tooltip and pause picture come out at the other end. Those results may
 * need the event loop, so the tests wait for a title or pause state before they read the rest.
 * Upload progress is written to the same title, which the recording holds from start to finish.
 */
#include "app/menubar/RecordingTimerPresenter.h"
#include "app/menubar/StatusItemManager.h"
#include "app/recording/ScreenRecordingTimer.h"
#include "app/testing/ManualTimers.h"

#include "Platform/testing/EventLoop.h"

#include <QSystemTrayIcon>
#include <QToolTip>

#include <gtest/gtest.h>

namespace orvel {
namespace {

// One recording's time on the status item, on a clock the test moves, while
// uploads report their progress to the same item.
class RecordingTimerPresenterTest : public ::testing::Test {
protected:
    RecordingTimerPresenterTest()
    {
        QPixmap picture(22, 22);
        picture.fill(Qt::darkGray);
        trayIcon.setIcon(QIcon(picture));
        trayIcon.setToolTip(QStringLiteral("Orvel"));
        // Setup comes after the icon and tooltip are set, so the item receives a tray icon that
        // already has both. The tests expect the time to be appended to this tooltip, as in "Orvel
        // — 01:05".
        statusItem->setup(&trayIcon);
    }

    bool titleBecomes(const QString& title)
    {
        // Processes events until the title matches and returns false if it never does, so callers
        // assert on the result.
        return testing::processEventsUntil([&] { return statusItem->title() == title; });
    }

    QSystemTrayIcon trayIcon;
    // Declaration order matters: the timer's initializer uses both the status item and the clock,
    // and the tray icon, handed over as a raw pointer, is destroyed after them.
    std::shared_ptr<StatusItemManager> statusItem = std::make_shared<StatusItemManager>();
    ManualTimers clock;
    ScreenRecordingTimer timer{std::make_shared<RecordingTimerPresenter>(statusItem), clock.factory()};
};

TEST_F(RecordingTimerPresenterTest, TheTitleShowsTheRecordedTimeInsteadOfProgressUntilTheEnd)
{
    statusItem->showProgress(QStringLiteral("37%"));
    timer.screencastWillStart(QRectF(0, 0, 100, 100));
    timer.screencastDidStart();
    ASSERT_TRUE(titleBecomes(QStringLiteral("00:00")));
    EXPECT_TRUE(statusItem->ignoreProgressUpdates());

    // 65 seconds is one minute and five seconds, so this also checks the carry into minutes.
    clock.advance(65);
    ASSERT_TRUE(titleBecomes(QStringLiteral("01:05")));
    statusItem->showProgress(QStringLiteral("50%"));
    EXPECT_EQ(statusItem->title(), QStringLiteral("01:05")) << "uploads keep off the title while recording";
    EXPECT_EQ(trayIcon.toolTip(), QStringLiteral("Orvel — 01:05"));

    timer.screencastDidFinish(QUrl(QStringLiteral("file:///tmp/m.mp4")), false);
    ASSERT_TRUE(titleBecomes(QString()));
    EXPECT_FALSE(statusItem->ignoreProgressUpdates());
    statusItem->showProgress(QStringLiteral("51%"));
    EXPECT_EQ(statusItem->title(), QStringLiteral("51%")) << "upload progress shows again";
}

// A pause shows on the icon and in the tooltip; the time goes on from there
// after the resume. The tooltip a tray shows follows the time while it shows.
TEST_F(RecordingTimerPresenterTest, APauseShowsOnTheIconAndTheShownTooltipFollowsTheTime)
{
    timer.screencastWillStart(QRectF(0, 0, 100, 100));
    timer.screencastDidStart();
    clock.advance(10);
    ASSERT_TRUE(titleBecomes(QStringLiteral("00:10")));
    // Taken before the pause, as the picture that the paused icon must differ from.
    const QImage running = trayIcon.icon().pixmap(22, 22).toImage();

    timer.screencastDidPause();
    ASSERT_TRUE(testing::processEventsUntil([&] { return statusItem->showsPause(); }));
    EXPECT_EQ(trayIcon.toolTip(), QStringLiteral("Orvel — 00:10, paused"));
    const QImage paused = trayIcon.icon().pixmap(22, 22).toImage();
    EXPECT_NE(paused, running);
    // Two white bars on the dark plate, the gap between them dark.
    EXPECT_EQ(paused.pixelColor(7, 11), QColor(Qt::white));
    // Columns 7 and 14 fall on the bars and column 11 in the gap, all in the middle row of the
    // 22-pixel icon. The fixture's plain dark grey has a lightness of 128, so the limit of 40 is
    // met only if the dark plate is really drawn.
    EXPECT_EQ(paused.pixelColor(14, 11), QColor(Qt::white));
    EXPECT_LT(paused.pixelColor(11, 11).lightness(), 40);
    // These five seconds must not count: the time is still 00:10 after the resume, and one more
    // second gives 00:11, not 00:16.
    clock.advance(5);
    EXPECT_EQ(trayIcon.toolTip(), QStringLiteral("Orvel — 00:10, paused")) << "the time stands while paused";

    timer.screencastDidResume();
    ASSERT_TRUE(testing::processEventsUntil([&] { return !statusItem->showsPause(); }));
    EXPECT_EQ(trayIcon.toolTip(), QStringLiteral("Orvel — 00:10"));

    // The tooltip is opened by hand with the tray's current text, standing in for a pointer
    // resting on the icon. Its text must then change while it stays open.
    QToolTip::showText(QPoint(100, 100), trayIcon.toolTip());
    ASSERT_TRUE(testing::processEventsUntil([] { return QToolTip::isVisible(); }));
    clock.advance(1);
    EXPECT_TRUE(testing::processEventsUntil([] { return QToolTip::text() == QStringLiteral("Orvel — 00:11"); }))
        << QToolTip::text().toStdString();
    QToolTip::hideText();
}

TEST_F(RecordingTimerPresenterTest, AStatusItemThatIsGoneIsLeftAlone)
{
    RecordingTimerPresenter presenter(statusItem);
    // A weak pointer watches the item without keeping it alive. It expires only if neither this
    // presenter nor the one inside the fixture's timer holds a shared pointer to it.
    const std::weak_ptr<StatusItemManager> item = statusItem;
    statusItem.reset();
    EXPECT_TRUE(item.expired()) << "the presenter does not keep the status item";
    // Neither call has an expectation; the test passes if both return with the item gone.
    presenter.showTime(QStringLiteral("00:01"));
    presenter.reset();
}

} // namespace
} // namespace orvel
