/*
 * Tests the panel that shows how many files are being converted and how far along they are, and
 * the presenter that opens, updates and removes it. A test tells the presenter a count or a
 * progress, then reads the panel's labels, geometry or screen pixels. Telling goes either through
 * the didChange methods from a second thread, followed by a wait on the main queue, or straight
 * through the update methods. Placement beside a tray icon is tested both as plain rectangles and
 * against a real tray in a child run.
 */
#include "app/gif/GIFConversionStatusWindow.h"
#include "app/gif/GIFConversionWindowPresenter.h"

#include "app/core/system/StatusItemPlaceService.h"
#include "app/testing/ChildTestExpectations.h"

#include "Platform/container/ServiceContainer.h"
#include "Platform/dispatch/MainQueue.h"
#include "Platform/testing/EventLoop.h"
#include "Platform/testing/WindowStack.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTest>

#include <cmath>
#include <limits>
#include <optional>
#include <thread>

using namespace orvel;

namespace {

class GIFConversionStatusWindowTest : public ::testing::Test {
protected:
    // Tells the presenter from another thread, as the task queue does, and
    // waits until the main thread has shown it: work queued to the main
    // thread runs in order, so a marker queued afterwards runs after it.
    void tellFromQueue(const std::function<void()>& tell)
    {
        std::thread(tell).join();
        bool shown = false;
        MainQueue::async([&shown] { shown = true; });
        ASSERT_TRUE(orvel::testing::processEventsUntil([&shown] { return shown; }));
    }

    // Needs an open panel, as window() is null without one. A missing label gives a text that no
    // expectation matches, so the test fails with a readable message instead of crashing.
    QString label(const char* name) const
    {
        const QLabel* found = m_presenter->window()->findChild<QLabel*>(QString::fromUtf8(name));
        return found ? found->text() : QStringLiteral("<no label>");
    }

    bool countLineShown() const
    {
        return m_presenter->window()->findChild<QLabel*>(QStringLiteral("numberOfFilesLabel"))->isVisible();
    }

    const std::shared_ptr<GIFConversionWindowPresenter> m_presenter = GIFConversionWindowPresenter::create();
};

TEST_F(GIFConversionStatusWindowTest, OpensInThePrimaryScreensTopRightCornerAndFollowsTheCountUntilZero)
{
    tellFromQueue([&] { m_presenter->didChangeNumberOfTasks(1); });

    GIFConversionStatusWindow* window = m_presenter->window();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(orvel::testing::processEventsUntil([&] { return window->isVisible(); }));
    const QRect workArea = QGuiApplication::primaryScreen()->availableGeometry();
    // QRect::right() is the last column inside, so a panel 200 wide starts at right() - 199: for a
    // work area of columns 0 to 1279, at 1080.
    EXPECT_EQ(window->geometry(), QRect(workArea.right() - 199, workArea.top(), 200, 78));
    EXPECT_TRUE(window->windowFlags().testFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint));
    EXPECT_EQ(label("titleLabel"), QStringLiteral("GIF Conversion Status"));
    EXPECT_EQ(label("percentageLabel"), QStringLiteral("0%"));
    EXPECT_EQ(label("numberOfFilesLabel"), QStringLiteral("1 file is being converted"));
    EXPECT_TRUE(countLineShown());
    // The first check finds a text too wide for the panel, the second a label placed partly
    // outside it.
    for (const QLabel* line : window->findChildren<QLabel*>()) {
        EXPECT_LE(line->sizeHint().width(), window->width()) << line->objectName().toStdString();
        EXPECT_TRUE(window->rect().contains(QRect(line->mapTo(window, QPoint()), line->size())))
            << line->objectName().toStdString();
    }

    tellFromQueue([&] { m_presenter->didChangeProgress(0.256); });
    // 25.6 is cut down, not rounded to 26.
    EXPECT_EQ(label("percentageLabel"), QStringLiteral("25%"));

    tellFromQueue([&] { m_presenter->didChangeNumberOfTasks(2); });
    EXPECT_EQ(m_presenter->window(), window);
    EXPECT_EQ(label("numberOfFilesLabel"), QStringLiteral("2 files are being converted"));
    EXPECT_EQ(label("percentageLabel"), QStringLiteral("25%"));

    tellFromQueue([&] { m_presenter->didChangeNumberOfTasks(1); });
    EXPECT_EQ(label("numberOfFilesLabel"), QStringLiteral("1 file is being converted"));

    tellFromQueue([&] { m_presenter->didChangeNumberOfTasks(0); });
    EXPECT_EQ(m_presenter->window(), nullptr);
    // topLevelWidgets() lists hidden widgets as well, so a panel that was merely hidden would be
    // found here.
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_NE(widget->objectName(), QStringLiteral("gifConversionStatusWindow"));
}

// On the test's screen, which has no compositing manager: the corners show
// what lies behind the panel, not black, and the icon is the application's.
TEST_F(GIFConversionStatusWindowTest, ShowsTheApplicationsIconAndWhatLiesBehindItsRoundCorners)
{
    const QIcon applicationIcon = QApplication::windowIcon();
    QPixmap red(64, 64);
    red.fill(Qt::red);
    // Set before the panel is opened, and put back at the end because the icon belongs to the
    // whole application.
    QApplication::setWindowIcon(QIcon(red));
    QWidget behind(nullptr, Qt::FramelessWindowHint);
    behind.setStyleSheet(QStringLiteral("background: white;"));
    const QRect workArea = QGuiApplication::primaryScreen()->availableGeometry();
    // 300 by 150 in the same corner covers the panel's 200 by 78, so whatever shows through at its
    // corners is this white window.
    behind.setGeometry(QRect(workArea.right() - 299, workArea.top(), 300, 150));
    behind.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&behind));

    m_presenter->updateNumberOfTasks(1);
    GIFConversionStatusWindow* window = m_presenter->window();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Grabs from the screen rather than from the panel, since only there does the result include
    // the window behind.
    const auto screenPixel = [](const QPoint& at) {
        return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage().pixelColor(0, 0);
    };
    const QRect panel = window->geometry();
    const QColor panelColour = window->palette().color(QPalette::Window);
    // Exposure does not promise that the panel's pixels have reached the screen, so this waits for
    // them before the corners are read. The pixel at mid-height lies clear of the round corners.
    EXPECT_TRUE(orvel::testing::processEventsUntil([&] {
        return screenPixel(QPoint(panel.left() + 3, panel.center().y())) == panelColour;
    })) << "the panel is on screen";
    for (const QPoint corner : {panel.topLeft(), panel.topRight(), panel.bottomLeft(), panel.bottomRight()})
        EXPECT_EQ(screenPixel(corner), QColor(Qt::white)) << corner.x() << ", " << corner.y();

    const QLabel* icon = window->findChild<QLabel*>(QStringLiteral("iconImageView"));
    ASSERT_NE(icon, nullptr);
    const QImage iconPicture = icon->pixmap().toImage();
    ASSERT_FALSE(iconPicture.isNull());
    EXPECT_EQ(iconPicture.pixelColor(iconPicture.rect().center()), QColor(Qt::red));
    QApplication::setWindowIcon(applicationIcon);
}

TEST_F(GIFConversionStatusWindowTest, ShowsAPercentageForEveryProgress)
{
    m_presenter->updateNumberOfTasks(1);
    // Shares are cut down to whole percents and held between 0 and 100. NaN has its own row
    // because it compares false with every number and so slips through std::clamp; converting it
    // to an integer is undefined.
    const struct {
        double progress;
        const char* shown;
    } cases[] = {
        {0, "0%"},
        {0.999, "99%"},
        {1, "100%"},
        {1.7, "100%"},
        {-0.3, "0%"},
        {std::numeric_limits<double>::quiet_NaN(), "0%"},
        {std::numeric_limits<double>::infinity(), "100%"},
    };
    for (const auto& testCase : cases) {
        m_presenter->updateProgress(testCase.progress);
        EXPECT_EQ(label("percentageLabel"), QString::fromUtf8(testCase.shown)) << testCase.progress;
    }
}

TEST_F(GIFConversionStatusWindowTest, AFreshPanelStartsAtZeroAndProgressAloneOpensNothing)
{
    m_presenter->updateProgress(0.5);
    EXPECT_EQ(m_presenter->window(), nullptr);

    m_presenter->updateNumberOfTasks(1);
    m_presenter->updateProgress(0.5);
    // Going through 0 removes the first panel; its 50% must not show up in the second.
    m_presenter->updateNumberOfTasks(0);
    m_presenter->updateNumberOfTasks(1);

    ASSERT_NE(m_presenter->window(), nullptr);
    EXPECT_EQ(label("percentageLabel"), QStringLiteral("0%"));
}

TEST_F(GIFConversionStatusWindowTest, WithoutAScreenNothingOpensAndTheNextCountTriesAgain)
{
    int builds = 0;
    // The builder passes no screen the first time and the primary one after that. Counting its
    // calls proves that the second count led to exactly one more attempt.
    const auto presenter = GIFConversionWindowPresenter::create([&builds] {
        ++builds;
        return GIFConversionStatusWindow::make(builds == 1 ? nullptr : QGuiApplication::primaryScreen());
    });

    presenter->updateNumberOfTasks(1);
    EXPECT_EQ(presenter->window(), nullptr);
    presenter->updateNumberOfTasks(2);
    EXPECT_NE(presenter->window(), nullptr);
    EXPECT_EQ(builds, 2);
}

TEST(GIFConversionStatusPlacementTest, TakesTheTopRightCornerUnlessTheTrayIconIsThere)
{
    const QRect screen(0, 0, 1280, 800);
    // The corner frame covers columns 1080 to 1279 and rows 0 to 77. An icon at 1059, 22 wide,
    // ends in column 1080 and shares it, so the panel moves below, to row 22; one at 1058 ends in
    // 1079 and changes nothing. An icon at row 40 ends in row 61, hence 62. With a work area from
    // row 24, the icon's rows 1 to 22 are already clear.
    const struct {
        const char* name;
        QRect workArea;
        QRect trayIcon;
        QRect frame;
    } cases[] = {
        {"no tray tells", screen, QRect(), QRect(1080, 0, 200, 78)},
        {"a tray without reserved room at the top right", screen, QRect(1257, 1, 22, 22), QRect(1080, 23, 200, 78)},
        {"its icon touching the corner's left edge", screen, QRect(1059, 0, 22, 22), QRect(1080, 22, 200, 78)},
        {"its icon just left of the corner", screen, QRect(1058, 0, 22, 22), QRect(1080, 0, 200, 78)},
        {"an icon down the right edge", screen, QRect(1257, 40, 22, 22), QRect(1080, 62, 200, 78)},
        {"a tray at the bottom", screen, QRect(1257, 777, 22, 22), QRect(1080, 0, 200, 78)},
        {"a tray that reserves its room", QRect(0, 24, 1280, 776), QRect(1257, 1, 22, 22),
         QRect(1080, 24, 200, 78)},
    };
    for (const auto& row : cases)
        EXPECT_EQ(GIFConversionStatusWindow::frameFor(row.workArea, row.trayIcon), row.frame) << row.name;
}

// What the status item reports: the real tray icon's place.
class TrayIconPlace final : public StatusItemPlaceService {
public:
    // Keeps a reference and asks for the geometry on each call, so the icon has to be alive
    // whenever the place is asked for.
    explicit TrayIconPlace(const QSystemTrayIcon& icon) : m_icon(icon) {}
    QRect statusItemGeometry() const override { return m_icon.geometry(); }

private:
    const QSystemTrayIcon& m_icon;
};

// On a desktop of its own with a tray (see below).
TEST_F(GIFConversionStatusWindowTest, DISABLED_LeavesTheTrayIconUncovered)
{
    // GoogleTest skips names that begin with DISABLED_ unless told otherwise; the last test here
    // asks for this one by name, on a desktop that has a tray.
    ASSERT_TRUE(QSystemTrayIcon::isSystemTrayAvailable());
    QPixmap picture(22, 22);
    picture.fill(Qt::darkGray);
    QSystemTrayIcon icon{QIcon(picture)};
    icon.show();
    // The icon's place is the tray's once the icon lies inside the tray's
    // panel, and the panel has come to its place on the screen: before, the
    // icon lies where it showed, or in a panel on its way there.
    std::optional<QRect> panel;
    ASSERT_TRUE(orvel::testing::processEventsUntil([&] {
        panel = orvel::testing::frameOfWindowOfClass("panel", "trayer");
        return panel && QGuiApplication::primaryScreen()->geometry().contains(*panel)
            && panel->contains(icon.geometry());
    })) << "the tray did not take the icon: icon " << icon.geometry().x() << ", " << icon.geometry().y() << "; panel "
        << (panel ? panel->x() : -1) << ", " << (panel ? panel->y() : -1);
    // Registered before the first count, so that the icon's place can be looked up when the panel
    // is built.
    ServiceContainer::shared().registerInstance<StatusItemPlaceService>(QStringLiteral("statusItemPlaceService"),
                                                                       std::make_shared<TrayIconPlace>(icon));

    m_presenter->updateNumberOfTasks(1);
    GIFConversionStatusWindow* window = m_presenter->window();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    EXPECT_FALSE(window->frameGeometry().intersects(icon.geometry()))
        << "panel " << window->frameGeometry().x() << ", " << window->frameGeometry().y() << "; icon "
        << icon.geometry().x() << ", " << icon.geometry().y();
    // Making way for the icon may move the panel down but not left: its right edge stays on the
    // work area's.
    EXPECT_EQ(window->geometry().right(), QGuiApplication::primaryScreen()->availableGeometry().right());
}

// A running application stays on the display it connected to at its start, so the tray test needs
// a child started with the private desktop's environment. The desktop has to stay in scope while
// that child runs.
TEST(GIFConversionStatusWindowOnATray, LeavesTheTrayIconUncovered)
{
    orvel::testing::PrivateDesktop desktop({.tray = true});
    ASSERT_TRUE(desktop.isRunning());
    orvel::testing::expectChildTestPasses(
        QStringLiteral("GIFConversionStatusWindowTest.DISABLED_LeavesTheTrayIconUncovered"), desktop.environment());
}

} // namespace
