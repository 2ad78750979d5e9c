// The notifications manager against a server that the test drives itself, for
// what a real server never does on its own: signals about ids it did not hand
// to this client, leaving the bus, or not being there at all.

#include "app/core/system/NotificationAttachments.h"
#include "app/shell/UserNotificationsManager.h"
#include "app/shell/tests/FakeNotificationServer.h"
#include "app/shell/tests/NotificationFakes.h"
#include "Platform/testing/PrivateSessionBus.h"

#include "Platform/testing/EventLoop.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::testing;

namespace {

// Each test sets its own scene on a private session bus. The server and the manager get separate
// connections, so they talk over D-Bus as two programs would, and a test can leave either out or
// replace it.
class ServerNotificationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bus.isRunning());
        fakes.helper->screenUnderPointer = QGuiApplication::primaryScreen();
    }

    // Returns once the service name has an owner, so a manager created next finds the server
    // already there.
    void startServer(const QStringList& capabilities = {QStringLiteral("body"), QStringLiteral("actions")})
    {
        server = std::make_unique<FakeNotificationServer>(bus.connect(QStringLiteral("server")), capabilities);
        ASSERT_TRUE(server->start());
        ASSERT_TRUE(bus.waitForOwner(DesktopNotificationsClient::serviceName));
    }

    // The ids of delivered notifications collect in `delivered`, which is what show() waits on.
    void createManager()
    {
        manager = std::make_unique<UserNotificationsManager>(bus.connect(QStringLiteral("orvel")));
        QObject::connect(manager.get(), &UserNotificationsManager::notificationDelivered,
                         [this](uint id) { delivered.append(id); });
    }

    uint show(const NotificationType& type, std::shared_ptr<ScreenCapture> capture = nullptr)
    {
        // The list is not cleared between calls, so the new id is the one at the old length: with
        // one id there already, the wait ends at two and index 1 is read. If nothing arrives, the
        // expectation fails and value() gives 0 instead of reading past the end.
        const qsizetype before = delivered.size();
        manager->showNotification(type, std::move(capture));
        EXPECT_TRUE(processEventsUntil([&] { return delivered.size() > before; }));
        return delivered.value(before);
    }

    // Each call makes a new object for the same path, so a test can compare a fresh capture's URL
    // with the one an action received.
    static std::shared_ptr<ScreenCapture> capture()
    {
        return std::make_shared<Screenshot>(QUrl::fromLocalFile(QDir::home().filePath(QStringLiteral("Shot.png"))));
    }

    static QStringList attachmentFiles()
    {
        return QDir(NotificationAttachments::folderPath()).entryList(QDir::Files);
    }

    // For checks that nothing further happens, which have no condition to wait for.
    static void settle() { processEventsFor(std::chrono::milliseconds(200)); }

    PrivateSessionBus bus;
    NotificationServiceFakes fakes;
    std::unique_ptr<FakeNotificationServer> server;
    std::unique_ptr<UserNotificationsManager> manager;
    QList<uint> delivered;
};

TEST_F(ServerNotificationsTest, OnlyTheDefaultActionOfANotificationOrvelSentRunsItsAction)
{
    startServer();
    createManager();
    const uint id = show(NotificationType::Kind::savedScreenshot, capture());

    // The two signals that must be ignored go out before the valid one on the same connection, so
    // they have arrived by the time the action runs. With a single notification shown, id + 41
    // belongs to none.
    server->emitActionInvoked(id + 41, QStringLiteral("default"));
    server->emitActionInvoked(id, QStringLiteral("reply"));
    server->emitActionInvoked(id, QStringLiteral("default"));

    ASSERT_TRUE(processEventsUntil([&] { return !fakes.actions->performed.isEmpty(); }));
    // The wait above ends at the first action; this leaves time for a wrong second one to show up
    // in the count.
    settle();
    ASSERT_EQ(fakes.actions->performed.size(), 1);
    EXPECT_EQ(fakes.actions->performed[0].action, ScreenCaptureAction::show);
    EXPECT_EQ(fakes.actions->performed[0].fileURLs, QList<QUrl>{capture()->fileURL()});
}

TEST_F(ServerNotificationsTest, BodyIsEscapedOnlyForServersThatReadMarkup)
{
    const QString message = QStringLiteral("<b>502</b> Bad Gateway & <a href=\"http://x\">retry</a>");
    const struct {
        QStringList capabilities;
        QString expectedBody;
    } cases[] = {
        {{QStringLiteral("body"), QStringLiteral("body-markup")}, message.toHtmlEscaped()},
        {{QStringLiteral("body")}, message},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.capabilities.join(QLatin1Char(',')).toStdString());
        startServer(testCase.capabilities);
        createManager();
        show(NotificationType::errorUploading(QStringLiteral("Shot.png"), message));
        ASSERT_EQ(server->bodies().size(), 1);
        EXPECT_EQ(server->bodies().first(), testCase.expectedBody);
        // The next case needs a server with other capabilities, so both ends are made anew. The
        // wait below lets the bus drop the name first, or the next server could find it still
        // taken.
        manager.reset();
        server.reset();
        ASSERT_TRUE(bus.waitForOwner(DesktopNotificationsClient::serviceName, false));
    }
}

TEST_F(ServerNotificationsTest, ServerLeavingTheBusEndsItsNotifications)
{
    startServer();
    createManager();
    const uint id = show(NotificationType::Kind::savedScreenshot, capture());
    // Without a file here, the check for an empty folder after the stop would prove nothing.
    ASSERT_EQ(attachmentFiles().size(), 1);

    server->stop();
    EXPECT_TRUE(processEventsUntil([] { return attachmentFiles().isEmpty(); }));

    // A new server hands out ids afresh; the old id means nothing to it.
    FakeNotificationServer successor(bus.connect(QStringLiteral("successor")), {QStringLiteral("body")});
    ASSERT_TRUE(successor.start());
    ASSERT_TRUE(bus.waitForOwner(DesktopNotificationsClient::serviceName));
    // The signal is one that would have run the action before the stop, so only the manager's
    // having dropped the id keeps the list empty.
    successor.emitActionInvoked(id, QStringLiteral("default"));
    settle();
    EXPECT_TRUE(fakes.actions->performed.isEmpty());
}

TEST_F(ServerNotificationsTest, WithoutAServerTheFailureIsPrintedAndTheAttachmentRemoved)
{
    createManager();
    ::testing::internal::CaptureStdout();
    manager->showNotification(NotificationType::Kind::savedScreenshot, capture());
    // Kept in a variable and asserted later: a failing ASSERT returns from the test at once and
    // would leave standard output captured.
    const bool thumbnailMade = processEventsUntil([&] { return !fakes.thumbnails->requests.isEmpty(); });
    settle();
    const std::string output = ::testing::internal::GetCapturedStdout();

    ASSERT_TRUE(thumbnailMade);
    EXPECT_TRUE(delivered.isEmpty());
    // The output has to name the service and not report an attachment error, which places the
    // failure in the sending, after the thumbnail was asked for.
    EXPECT_NE(output.find("org.freedesktop.Notifications"), std::string::npos) << output;
    EXPECT_EQ(output.find("Error creating notification attachment"), std::string::npos) << output;
    EXPECT_TRUE(processEventsUntil([] { return attachmentFiles().isEmpty(); }));
}

TEST_F(ServerNotificationsTest, AttachmentsLeftByAnEarlierRunAreRemovedAtStart)
{
    QDir().mkpath(NotificationAttachments::folderPath());
    const QString leftover = NotificationAttachments::folderPath() + QStringLiteral("/LEFTOVER.png");
    QImage(8, 8, QImage::Format_RGB32).save(leftover);
    // The result of save() is not looked at, so this makes sure there is a file to remove.
    ASSERT_TRUE(QFile::exists(leftover));

    createManager();

    // Polled, since the removal need not be finished when the constructor returns.
    EXPECT_TRUE(processEventsUntil([&] { return !QFile::exists(leftover); }));
}

} // namespace
