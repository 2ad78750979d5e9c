#include "app/menubar/StatusItemManager.h"

#include "Platform/testing/EventLoop.h"

#include <QSystemTrayIcon>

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

TEST_F(StatusItemTest, ATitleSetJustBeforeTheManagerGoesIsDropped)
{
    auto manager = std::make_unique<StatusItemManager>();
    manager->setup(&m_trayIcon);
    manager->setTitle(QStringLiteral("00:01"));
    manager.reset();
    testing::processEventsFor(std::chrono::milliseconds(20));
    EXPECT_EQ(m_trayIcon.toolTip(), QStringLiteral("Orvel"));
}

} // namespace
} // namespace orvel
