// A click on a desktop notification, from the notification server to the
// file manager: dunst on a private bus, the application's own capture
// services behind the notifications manager, and a file manager's reveal
// service on the same bus.

#include "app/shell/tests/LaunchFakes.h"

#include "app/shell/UserNotificationsManager.h"
#include "app/library/AppScreenCaptureHelper.h"
#include "app/library/ScreenCaptureStore.h"
#include "app/library/ThumbnailsCreator.h"
#include "app/menubar/ScreenCaptureActions.h"

#include "OrvelShared/foundation/captures/Screenshot.h"
#include "OrvelShared/foundation/files/DirectoriesManager.h"
#include "Platform/testing/EventLoop.h"
#include "Platform/testing/PrivateSessionBus.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace orvel {
namespace {

using testing::processEventsUntil;

const QString notificationsService = QStringLiteral("org.freedesktop.Notifications");
const QString notificationsPath = QStringLiteral("/org/freedesktop/Notifications");
const QString dunstInterface = QStringLiteral("org.dunstproject.cmd0");

// Stands in for the desktop's file manager. The class info gives the exported slots the interface
// name that callers address, so it has to match the standard one.
class RevealingFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QList<QStringList> shownItems;

public slots:
    // The slot's name and parameter types form the D-Bus signature, so the unused startup id must
    // stay in the list.
    void ShowItems(const QStringList& uris, const QString&) { shownItems.append(uris); }
};

// Brings up a private bus with dunst and the file manager on it, then the application's services,
// and the notifications manager after those. Tests talk to dunst through a peer connection
// separate from the application's own.
class NotificationClickTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_bus.isRunning());
        // An almost empty configuration, passed explicitly, keeps dunst from picking up the
        // settings of whoever runs the test. It is closed before dunst starts so that the text is
        // on disk by then.
        QFile config(QDir::home().filePath(QStringLiteral("dunstrc")));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write("[global]\n");
        config.close();
        m_dunst.setProcessEnvironment(m_bus.environment());
        m_dunst.setStandardOutputFile(QProcess::nullDevice());
        m_dunst.setStandardErrorFile(QProcess::nullDevice());
        m_dunst.start(QStringLiteral("dunst"), {QStringLiteral("-config"), config.fileName()});
        ASSERT_TRUE(m_dunst.waitForStarted()) << "dunst is not installed (scripts/setup installs it)";
        // A started process may not have claimed its bus name yet; the manager is created after
        // this wait, when there is a server to talk to.
        ASSERT_TRUE(m_bus.waitForOwner(notificationsService));

        m_fileManagerBus = m_bus.connect(QStringLiteral("file-manager"));
        // The object is exported before the name is claimed, so whoever sees the name can already
        // reach ShowItems.
        ASSERT_TRUE(m_fileManagerBus->registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &m_fileManager,
                                                     QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(m_fileManagerBus->registerService(QStringLiteral("org.freedesktop.FileManager1")));

        const QDBusConnection orvelBus = m_bus.connect(QStringLiteral("orvel"));
        ServiceContainer& container = ServiceContainer::shared();
        // The container is shared by the whole process, so registrations left by an earlier test
        // are dropped first.
        container.removeAll();
        container.registerInstance<LogService>(QStringLiteral("logService"), std::make_shared<testing::RecordingLog>());
        container.registerType<DirectoriesService, DirectoriesManager>(QStringLiteral("directoriesService"));
        container.registerType<ScreenCaptureStoreService, ScreenCaptureStore>(QStringLiteral("screenCaptureStoreService"));
        // This one needs a factory because its constructor takes the bus. The connection is
        // captured by value, since the local variable is gone by the time the factory may run.
        container.registerService<ScreenCaptureActionsService>(QStringLiteral("screenCaptureActionsService"), [orvelBus] {
            return std::make_shared<ScreenCaptureActions>(orvelBus);
        });
        container.registerType<ThumbnailsService, ThumbnailsCreator>(QStringLiteral("thumbnailsService"));
        container.registerType<AppScreenCaptureHelperService, AppScreenCaptureHelper>(
            QStringLiteral("screenCaptureHelperService"));
        // Created after the registrations, because the manager takes its services from the
        // container.
        m_notifications = std::make_unique<UserNotificationsManager>(orvelBus);
        m_peer = m_bus.connect(QStringLiteral("test-peer"));
    }

    void TearDown() override
    {
        // The manager goes first, while its services are still registered and dunst is still
        // running. The reset does nothing if SetUp stopped before creating it.
        m_notifications.reset();
        ServiceContainer::shared().removeAll();
        m_dunst.terminate();
        m_dunst.waitForFinished();
    }

    // Asks dunst how many notifications are on screen. A reply without a usable value counts as 0,
    // so a caller that polls simply tries again.
    uint displayedNotifications()
    {
        QDBusMessage get = QDBusMessage::createMethodCall(notificationsService, notificationsPath,
                                                          QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("Get"))
            << dunstInterface << QStringLiteral("displayedLength");
        // A blocking call works here because dunst is another process and needs nothing from this
        // event loop to answer. The property arrives wrapped in a D-Bus variant, which is
        // unwrapped before the conversion.
        const QDBusMessage reply = m_peer->call(get);
        return reply.arguments().isEmpty() ? 0 : reply.arguments().first().value<QDBusVariant>().variant().toUInt();
    }

    // Declared first and so destroyed last: the connections and the dunst process go before the
    // bus they use.
    testing::PrivateSessionBus m_bus;
    QProcess m_dunst;
    RevealingFileManager m_fileManager;
    std::optional<QDBusConnection> m_fileManagerBus;
    std::optional<QDBusConnection> m_peer;
    std::unique_ptr<UserNotificationsManager> m_notifications;
};

TEST_F(NotificationClickTest, ClickingASavedScreenshotNotificationRevealsTheFileInTheFileManager)
{
    // The space in the name is deliberate: it makes the URI's encoding part of what is tested.
    const QString path = QDir::home().filePath(QStringLiteral("Screen Shot.png"));
    QImage image(320, 200, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(path));

    m_notifications->showNotification(NotificationType::Kind::savedScreenshot,
                                      std::make_shared<Screenshot>(QUrl::fromLocalFile(path)));
    // The click below passes index 0, which refers to a displayed notification, so exactly one has
    // to be on screen first.
    ASSERT_TRUE(processEventsUntil([&] { return displayedNotifications() == 1; }));

    // The user clicks it: dunst runs its default action.
    const QDBusMessage click = m_peer->call(QDBusMessage::createMethodCall(notificationsService, notificationsPath,
                                                                           dunstInterface,
                                                                           QStringLiteral("NotificationAction"))
                                            << 0u);
    // A successful reply says that dunst accepted the call, not that the file was revealed; that
    // is checked next.
    ASSERT_NE(click.type(), QDBusMessage::ErrorMessage) << click.errorMessage().toStdString();

    // The manager and the fake file manager both live in this process, so events must be processed
    // for the action to come back and for ShowItems to be delivered.
    ASSERT_TRUE(processEventsUntil([&] { return !m_fileManager.shownItems.isEmpty(); }));
    // The URI has to arrive percent-encoded, ending in Screen%20Shot.png.
    EXPECT_EQ(m_fileManager.shownItems.constFirst(), QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)});
}

} // namespace
} // namespace orvel

#include "NotificationClickTests.moc"
