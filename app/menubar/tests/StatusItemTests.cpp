#include "app/menubar/StatusItemManager.h"
#include "app/testing/ChildTestExpectations.h"

#include "Platform/dispatch/MainQueue.h"
#include "Platform/testing/EventLoop.h"
#include "Platform/testing/XInput.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <QSystemTrayIcon>
#include <QToolTip>

#include <gtest/gtest.h>

namespace orvel {
namespace {

// The tray icon as the launch service hands it over: the idle picture and tooltip.
class StatusItemTest : public ::testing::Test {
protected:
    StatusItemTest()
    {
        QPixmap picture(22, 22);
        picture.fill(Qt::darkGray);
        m_trayIcon.setIcon(QIcon(picture));
        m_trayIcon.setToolTip(QStringLiteral("Orvel"));
    }

    QImage shownPicture() const { return m_trayIcon.icon().pixmap(QSize(22, 22)).toImage(); }

    QSystemTrayIcon m_trayIcon;
    StatusItemManager m_manager;
};

TEST_F(StatusItemTest, ProgressBeforeTheHandOverDoesNothing)
{
    m_manager.showProgress(QStringLiteral("37%"));
    EXPECT_TRUE(m_manager.title().isEmpty());
    EXPECT_EQ(m_manager.length(), StatusItemManager::variableLength);
}

TEST_F(StatusItemTest, ProgressKeepsOneLengthAndDrawsTheTextUntilItEnds)
{
    m_manager.setup(&m_trayIcon);
    const QImage idle = shownPicture();

    m_manager.showProgress(QStringLiteral("37%"));
    const qreal progressLength = m_manager.length();
    EXPECT_GT(progressLength, 0);
    EXPECT_EQ(m_manager.title(), QStringLiteral("37%"));
    EXPECT_EQ(m_trayIcon.toolTip(), QStringLiteral("Orvel — 37%"));
    EXPECT_NE(shownPicture(), idle);

    m_manager.showProgress(QStringLiteral("38%"));
    EXPECT_EQ(m_manager.length(), progressLength);
    EXPECT_EQ(m_manager.title(), QStringLiteral("38%"));

    m_manager.showProgress(std::nullopt);
    EXPECT_TRUE(m_manager.title().isEmpty());
    EXPECT_EQ(m_manager.length(), StatusItemManager::variableLength);
    EXPECT_EQ(m_trayIcon.toolTip(), QStringLiteral("Orvel"));
    EXPECT_EQ(shownPicture(), idle);
}

TEST_F(StatusItemTest, TheRecordingTimeSuppressesProgressUntilItHides)
{
    m_manager.setup(&m_trayIcon);
    m_manager.showProgress(QStringLiteral("37%"));

    // The recording timer shows: the progress shown goes.
    m_manager.setIgnoreProgressUpdates(true);
    EXPECT_TRUE(m_manager.title().isEmpty());
    m_manager.setTitle(QStringLiteral("00:03"));
    EXPECT_TRUE(m_manager.title().isEmpty()) << "the title lands on a later turn";
    ASSERT_TRUE(testing::processEventsUntil([&] { return m_manager.title() == QStringLiteral("00:03"); }));
    EXPECT_EQ(m_manager.length(), StatusItemManager::variableLength);

    m_manager.showProgress(QStringLiteral("50%"));
    EXPECT_EQ(m_manager.title(), QStringLiteral("00:03"));

    // The timer hides.
    m_manager.setTitle(std::nullopt);
    m_manager.setIgnoreProgressUpdates(false);
    ASSERT_TRUE(testing::processEventsUntil([&] { return m_manager.title().isEmpty(); }));
    m_manager.showProgress(QStringLiteral("51%"));
    EXPECT_EQ(m_manager.title(), QStringLiteral("51%"));
}

TEST_F(StatusItemTest, ATitleBeforeTheHandOverIsNotKept)
{
    m_manager.setTitle(QStringLiteral("00:01"));
    bool landed = false;
    MainQueue::async([&] { landed = true; });
    ASSERT_TRUE(testing::processEventsUntil([&] { return landed; }));
    EXPECT_TRUE(m_manager.title().isEmpty());

    m_manager.setup(&m_trayIcon);
    EXPECT_EQ(m_trayIcon.toolTip(), QStringLiteral("Orvel"));
    EXPECT_TRUE(m_manager.title().isEmpty());
}

// The heights of the runs of rows in which the picture has text (white)
// pixels, away from the plate's round corners, where the panel shows.
std::vector<int> textLineHeights(const QImage& picture)
{
    constexpr int corner = 3;
    std::vector<int> heights;
    int run = 0;
    for (int y = 0; y <= picture.height(); ++y) {
        bool text = false;
        for (int x = corner; y < picture.height() && x < picture.width() - corner; ++x)
            text = text || qGray(picture.pixel(x, y)) > 180;
        if (text) {
            ++run;
        } else if (run > 0) {
            heights.push_back(run);
            run = 0;
        }
    }
    return heights;
}

// At the size trays show icons, on a light and on a dark panel, each line of
// the text is tall enough to read and stands white on a dark plate.
TEST_F(StatusItemTest, TheTitleReadsAtTheTraysSizeOnLightAndDarkPanels)
{
    const struct {
        const char* title;
        std::size_t lines;
    } cases[] = {{"00:03", 2}, {"100:00", 2}, {"37%", 1}};
    // A tray icon is mostly transparent: the panel shows through it.
    QPixmap idle(22, 22);
    idle.fill(Qt::transparent);
    QPainter(&idle).fillRect(QRect(6, 6, 10, 10), Qt::gray);
    for (const auto& row : cases) {
        SCOPED_TRACE(row.title);
        const QPixmap titled
            = StatusItemManager::iconWithTitle(QIcon(idle), QString::fromUtf8(row.title)).pixmap(QSize(22, 22));
        ASSERT_EQ(titled.size(), QSize(22, 22));
        for (const QColor panel : {QColor(Qt::white), QColor(40, 40, 40)}) {
            QImage onPanel(titled.size(), QImage::Format_RGB32);
            onPanel.fill(panel);
            QPainter(&onPanel).drawPixmap(0, 0, titled);

            const std::vector<int> lines = textLineHeights(onPanel);
            ASSERT_EQ(lines.size(), row.lines);
            for (const int height : lines)
                EXPECT_GE(height, 7) << "a digit this tall reads at a glance";
            EXPECT_LT(qGray(onPanel.pixel(0, 11)), 40) << "the plate stays dark on any panel";
        }
    }
}

TEST_F(StatusItemTest, ATitleSetJustBeforeTheManagerGoesIsDropped)
{
    auto manager = std::make_unique<StatusItemManager>();
    manager->setup(&m_trayIcon);
    manager->setTitle(QStringLiteral("00:01"));
    manager.reset();
    testing::processEventsFor(std::chrono::milliseconds(20));
    EXPECT_EQ(m_trayIcon.toolTip(), QStringLiteral("Orvel"));
}

// Where the tray shows the icon, for the windows that keep clear of it: on
// the test's display no tray runs.
TEST_F(StatusItemTest, HasNoPlaceWithoutATray)
{
    m_trayIcon.show();
    m_manager.setup(&m_trayIcon);
    EXPECT_TRUE(m_manager.statusItemGeometry().isEmpty());
}

// On a desktop of its own with a tray (see below).
TEST_F(StatusItemTest, DISABLED_ReportsWhereTheTrayShowsTheIconWhileItShows)
{
    EXPECT_TRUE(m_manager.statusItemGeometry().isEmpty()) << "before the hand-over";
    m_trayIcon.show();
    m_manager.setup(&m_trayIcon);
    ASSERT_TRUE(testing::processEventsUntil([&] { return !m_manager.statusItemGeometry().isEmpty(); }))
        << "the tray did not take the icon";
    const QRect place = m_manager.statusItemGeometry();
    EXPECT_EQ(place.size(), QSize(22, 22)) << "trayer's icons";
    EXPECT_TRUE(QGuiApplication::primaryScreen()->geometry().contains(place));

    m_trayIcon.hide();
    EXPECT_TRUE(m_manager.statusItemGeometry().isEmpty());
}

TEST(StatusItemOnATray, ReportsWhereTheTrayShowsTheIconWhileItShows)
{
    testing::PrivateDesktop desktop({.tray = true});
    ASSERT_TRUE(desktop.isRunning());
    testing::expectChildTestPasses(QStringLiteral("StatusItemTest.DISABLED_ReportsWhereTheTrayShowsTheIconWhileItShows"),
                                   desktop.environment());
}

// On a desktop of its own with a tray (see below): the pointer held over the
// icon brings up its tooltip, which the recording's next second and its pause
// then change while it shows.
TEST_F(StatusItemTest, DISABLED_TheTooltipShownOverTheTrayIconFollowsTheTime)
{
    using testing::processEventsUntil;
    m_trayIcon.show();
    m_manager.setup(&m_trayIcon);
    ASSERT_TRUE(processEventsUntil([&] { return !m_manager.statusItemGeometry().isEmpty(); }))
        << "the tray did not take the icon";
    m_manager.setIgnoreProgressUpdates(true);
    m_manager.setTitle(QStringLiteral("00:03"));
    ASSERT_TRUE(processEventsUntil([&] { return m_manager.title() == QStringLiteral("00:03"); }));

    // Moved onto the icon and resting there, as a person's pointer comes to rest.
    const QPoint iconCentre = m_manager.statusItemGeometry().center();
    testing::XInput::moveTo(iconCentre - QPoint(3, 3));
    testing::XInput::moveTo(iconCentre);
    ASSERT_TRUE(processEventsUntil([] { return QToolTip::isVisible(); })) << "no tooltip came over the icon";
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Orvel — 00:03"));

    m_manager.setTitle(QStringLiteral("00:04"));
    EXPECT_TRUE(processEventsUntil([] { return QToolTip::text() == QStringLiteral("Orvel — 00:04"); }))
        << QToolTip::text().toStdString();
    m_manager.setPausedTitle(QStringLiteral("00:04"));
    EXPECT_TRUE(processEventsUntil([] { return QToolTip::text() == QStringLiteral("Orvel — 00:04, paused"); }))
        << QToolTip::text().toStdString();
    EXPECT_TRUE(QToolTip::isVisible()) << "the tooltip changed in place, still over the icon";
}

TEST(StatusItemOnATray, TheTooltipShownOverTheTrayIconFollowsTheTime)
{
    testing::PrivateDesktop desktop({.tray = true});
    ASSERT_TRUE(desktop.isRunning());
    testing::expectChildTestPasses(QStringLiteral("StatusItemTest.DISABLED_TheTooltipShownOverTheTrayIconFollowsTheTime"),
                                   desktop.environment());
}
} // namespace
} // namespace orvel
