// The notifications manager against a real notification server: dunst on a
// private session bus, watched by dbus-monitor.

#include "app/core/system/NotificationAttachments.h"
#include "app/shell/UserNotificationsManager.h"
#include "Platform/testing/NotificationBusMonitor.h"
#include "app/shell/tests/NotificationFakes.h"
#include "Platform/testing/PrivateSessionBus.h"
#include "OrvelShared/foundation/strings/Strings.h"

#include "Platform/testing/EventLoop.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::testing;

namespace {

const QString notificationsPath = QStringLiteral("/org/freedesktop/Notifications");
const QString notificationsInterface = QStringLiteral("org.freedesktop.Notifications");
// Dunst's own interface, served at the same object path as the standard one; the tests use it to
// count and click what is on screen.
const QString dunstInterface = QStringLiteral("org.dunstproject.cmd0");

// Joins the manager on its own bus connection to a running dunst. What the manager sends is read
// back through the monitor, what it does after a click is read from the fakes, and peer plays
// another program on the bus, which also drives dunst. A fresh bus, server and manager are made
// for each test, so ids and calls never carry over.
class DunstNotificationsTest : public ::testing::Test {
protected:
    // The order matters: the server has to own its name before the manager sends anything, and the
    // monitor has to be listening before the first notification, or that call would be missing
    // from its record.
    void SetUp() override
    {
        ASSERT_TRUE(bus.isRunning());
        startDunst();
        monitor = std::make_unique<NotificationBusMonitor>(bus.address());
        ASSERT_TRUE(monitor->isReady());
        peer = bus.connect(QStringLiteral("test-peer"));
        orvelBus = bus.connect(QStringLiteral("orvel"));
        // The thumbnail's scale is taken from this screen; a test that needs another case changes
        // it after SetUp.
        fakes.helper->screenUnderPointer = QGuiApplication::primaryScreen();
        manager = std::make_unique<UserNotificationsManager>(*orvelBus);
        QObject::connect(manager.get(), &UserNotificationsManager::notificationDelivered,
                         [this](uint id) { delivered.append(id); });
    }

    void TearDown() override
    {
        // The manager goes first, while its connection, the server and the fakes still exist.
        manager.reset();
        monitor.reset();
        dunst.terminate();
        dunst.waitForFinished();
    }

    void startDunst()
    {
        const QString config = QDir::home().filePath(QStringLiteral("dunstrc"));
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // An empty section is enough: passing a config file keeps dunst from using one installed
        // on the machine, whose rules could change what is shown.
        file.write("[global]\n");
        file.close();
        dunst.setProcessEnvironment(bus.environment());
        dunst.setStandardOutputFile(QProcess::nullDevice());
        dunst.setStandardErrorFile(QProcess::nullDevice());
        dunst.start(QStringLiteral("dunst"), {QStringLiteral("-config"), config});
        ASSERT_TRUE(dunst.waitForStarted()) << "dunst is not installed (scripts/setup installs it)";
        // A started process is not yet a server: calls can be answered only once dunst has taken
        // the service name on the bus.
        ASSERT_TRUE(bus.waitForOwner(DesktopNotificationsClient::serviceName));
    }

    // Shows the notification and waits until the server has given it an id.
    uint show(const NotificationType& type, std::shared_ptr<ScreenCapture> capture = nullptr)
    {
        // The new id lands at the index equal to the old size: with two ids delivered before, it
        // is delivered[2]. If none arrives in time the expectation fails and value() returns 0
        // rather than reading past the end.
        const qsizetype before = delivered.size();
        manager->showNotification(type, std::move(capture));
        EXPECT_TRUE(processEventsUntil([&] { return delivered.size() > before; }));
        return delivered.value(before);
    }

    std::shared_ptr<ScreenCapture> screenshotFile()
    {
        QDir().mkpath(QDir::home().filePath(QStringLiteral("Pictures")));
        const QString path = QDir::home().filePath(QStringLiteral("Pictures/Screen Shot.png"));
        QImage image(320, 200, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        // EXPECT, since ASSERT returns without a value and so cannot be used in a function that
        // returns one.
        EXPECT_TRUE(image.save(path));
        return std::make_shared<Screenshot>(QUrl::fromLocalFile(path));
    }

    // Get wraps the property in a D-Bus variant, which is unwrapped here. The call blocks without
    // running the event loop, so the manager's own work advances between calls, in
    // processEventsUntil, and not during them.
    QVariant dunstProperty(const QString& name)
    {
        QDBusMessage get = QDBusMessage::createMethodCall(
            DesktopNotificationsClient::serviceName, notificationsPath,
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"))
            << dunstInterface << name;
        const QDBusMessage reply = peer->call(get);
        return reply.arguments().isEmpty() ? QVariant() : reply.arguments().first().value<QDBusVariant>().variant();
    }

    // Clicks the one notification on screen, as the user would: dunst invokes
    // its default action.
    void clickShownNotification()
    {
        // The id can arrive before the notification is drawn, so the click waits for it. With
        // exactly one displayed, the 0 below can mean no other. It is written 0u because D-Bus
        // types are strict: a plain 0 would go out as a signed integer.
        ASSERT_TRUE(processEventsUntil([&] { return dunstProperty(QStringLiteral("displayedLength")).toUInt() == 1; }));
        const QDBusMessage reply = peer->call(QDBusMessage::createMethodCall(
            DesktopNotificationsClient::serviceName, notificationsPath, dunstInterface,
            QStringLiteral("NotificationAction")) << 0u);
        ASSERT_NE(reply.type(), QDBusMessage::ErrorMessage) << reply.errorMessage().toStdString();
    }

    // Lets queued bus signals and main-queue work run.
    static void settle() { processEventsFor(std::chrono::milliseconds(200)); }

    // The hint holds a file URL, not a path. A call without the hint gives an empty string.
    static QString imagePathOf(const NotifyCall& call) { return QUrl(call.hints.value(QStringLiteral("image-path"))).toLocalFile(); }

    // Declared first so that it is destroyed last, after the connections, the monitor and the
    // process that use it.
    PrivateSessionBus bus;
    NotificationServiceFakes fakes;
    QProcess dunst;
    std::unique_ptr<NotificationBusMonitor> monitor;
    // Optional because a connection can be opened only once the bus runs, in SetUp. The two are
    // separate connections with different unique names, which is what lets a test send signals as
    // somebody other than the server.
    std::optional<QDBusConnection> peer;
    std::optional<QDBusConnection> orvelBus;
    std::unique_ptr<UserNotificationsManager> manager;
    QList<uint> delivered;
};

TEST_F(DunstNotificationsTest, SavedScreenshotReachesTheServerWithItsTextsAndThumbnail)
{
    const std::shared_ptr<ScreenCapture> capture = screenshotFile();
    show(NotificationType::Kind::savedScreenshot, capture);

    ASSERT_TRUE(monitor->waitForCalls(1));
    const NotifyCall call = monitor->calls().first();
    EXPECT_EQ(call.appName, QStringLiteral("Orvel"));
    // Zero asks for a new notification instead of replacing one already shown.
    EXPECT_EQ(call.replacesId, 0u);
    EXPECT_EQ(call.summary, Strings::text(QStringLiteral("usernotificationtitle_filesaved")));
    // A missing text could give the key on both sides of the comparison above, which would then
    // pass; this line catches that.
    EXPECT_NE(call.summary, QStringLiteral("usernotificationtitle_filesaved")) << "the text table lacks the title";
    EXPECT_EQ(call.body, Strings::text(QStringLiteral("usernotificationsubtitle_savedScreenshot")));
    // Actions are a flat list of pairs, key then label: this is the one action "default" with an
    // empty label, the action a click on the notification invokes.
    EXPECT_EQ(call.actions, (QStringList{QStringLiteral("default"), QString()}));
    // Minus one leaves the display time to the server.
    EXPECT_EQ(call.expireTimeout, -1);
    EXPECT_FALSE(call.hints.contains(QStringLiteral("sound-name")));

    ASSERT_EQ(fakes.thumbnails->requests.size(), 1);
    EXPECT_EQ(fakes.thumbnails->requests[0].fileURL, capture->fileURL());
    EXPECT_EQ(fakes.thumbnails->requests[0].size, QSizeF(44, 44));
    EXPECT_EQ(fakes.thumbnails->requests[0].scale, QGuiApplication::primaryScreen()->devicePixelRatio());

    const QString imagePath = imagePathOf(call);
    ASSERT_TRUE(imagePath.startsWith(NotificationAttachments::folderPath())) << imagePath.toStdString();
    const QImage attachment(imagePath);
    ASSERT_FALSE(attachment.isNull()) << "no PNG at " << imagePath.toStdString();
    // The pixel size is the requested size times the scale: 44 × 1 = 44 on a primary screen of
    // ratio 1.
    EXPECT_EQ(attachment.size(), QSize(44, 44));
    // The fake's colour shows that the attached file holds the thumbnail that was handed over.
    EXPECT_EQ(attachment.pixelColor(20, 20), FakeThumbnails::thumbnailColor);
    const QFile::Permissions folderPermissions = QFileInfo(NotificationAttachments::folderPath()).permissions();
    EXPECT_FALSE(folderPermissions & (QFile::ReadGroup | QFile::ReadOther)) << "thumbnails of captures are private";
}

TEST_F(DunstNotificationsTest, OnlyTheUploadedNotificationAsksForASound)
{
    const struct {
        NotificationType type;
        bool withSound;
    } cases[] = {
        {NotificationType::Kind::uploaded, true},
        {NotificationType::Kind::savedScreenshot, false},
        {NotificationType::Kind::share, false},
        {NotificationType::paste(QStringLiteral("Link")), false},
        {NotificationType::errorUploading(QStringLiteral("Shot.png")), false},
    };
    // The same capture goes with each type, so a difference in the sound can come only from the
    // type.
    const std::shared_ptr<ScreenCapture> capture = screenshotFile();
    for (const auto& testCase : cases)
        show(testCase.type, capture);

    ASSERT_TRUE(monitor->waitForCalls(std::size(cases)));
    const QList<NotifyCall> calls = monitor->calls();
    // Calls are matched to cases by index. That works because show() waits for each id before the
    // next notification is sent, so the calls reach the bus in the table's order.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(calls[qsizetype(i)].summary.toStdString());
        EXPECT_EQ(calls[qsizetype(i)].summary, cases[i].type.title());
        EXPECT_EQ(calls[qsizetype(i)].hints.contains(QStringLiteral("sound-name")), cases[i].withSound);
    }
    EXPECT_EQ(calls[0].hints.value(QStringLiteral("sound-name")), DesktopNotificationsClient::defaultSoundName);
}

TEST_F(DunstNotificationsTest, PointerOutsideEveryScreenAsksForAThumbnailAtScaleTwo)
{
    // Set after the manager was built, so the manager has to look the screen up for each
    // notification and not once at its start.
    fakes.helper->screenUnderPointer = nullptr;
    show(NotificationType::Kind::savedGIF, screenshotFile());

    ASSERT_EQ(fakes.thumbnails->requests.size(), 1);
    EXPECT_EQ(fakes.thumbnails->requests[0].scale, 2.0);
    ASSERT_TRUE(monitor->waitForCalls(1));
    // Without a screen the scale is 2, so the image measures 44 × 2 = 88 pixels a side.
    EXPECT_EQ(QImage(imagePathOf(monitor->calls().first())).size(), QSize(88, 88));
}

TEST_F(DunstNotificationsTest, NotificationGoesOutWithoutImageWhenNoThumbnailCanBeMade)
{
    fakes.thumbnails->fails = true;
    show(NotificationType::Kind::savedScreencast, screenshotFile());

    ASSERT_TRUE(monitor->waitForCalls(1));
    EXPECT_FALSE(monitor->calls().first().hints.contains(QStringLiteral("image-path")));
    // A failed thumbnail must not leave a file behind either; a folder that was never made also
    // lists as empty.
    EXPECT_TRUE(QDir(NotificationAttachments::folderPath()).entryList(QDir::Files).isEmpty());
}

// Follows a click the whole way round: dunst signals the invoked action, and the manager has to
// find the capture belonging to that id and ask for its file to be shown.
TEST_F(DunstNotificationsTest, ClickOnSavedScreenshotRevealsTheFile)
{
    const std::shared_ptr<ScreenCapture> capture = screenshotFile();
    show(NotificationType::Kind::savedScreenshot, capture);

    clickShownNotification();

    ASSERT_TRUE(processEventsUntil([&] { return !fakes.actions->performed.isEmpty(); }));
    ASSERT_EQ(fakes.actions->performed.size(), 1);
    EXPECT_EQ(fakes.actions->performed[0].action, ScreenCaptureAction::show);
    EXPECT_EQ(fakes.actions->performed[0].fileURLs, QList<QUrl>{capture->fileURL()});
}

// The first two rows have a capture but a type without a click action; the last has a type that
// acts on a click, as the test above shows, but no capture.
TEST_F(DunstNotificationsTest, ClickDoesNothingWithoutACaptureOrAClickAction)
{
    const struct {
        NotificationType type;
        bool withCapture;
    } cases[] = {
        {NotificationType::Kind::uploadingOther, true},
        {NotificationType::Kind::textRecognized, true},
        {NotificationType::Kind::savedScreenshot, false},
    };
    for (const auto& testCase : cases) {
        const uint id = show(testCase.type, testCase.withCapture ? screenshotFile() : nullptr);
        clickShownNotification();
        // Nothing happening proves something only once the click has really been signalled, so the
        // test first waits for the signal on the bus, then gives the manager time to react to it.
        ASSERT_TRUE(monitor->waitForInvoked(id));
        settle();
        EXPECT_TRUE(fakes.actions->performed.isEmpty()) << testCase.type.titleKey().toStdString();
        // The next round's click needs exactly one notification on screen, so this one is closed
        // and its disappearance awaited.
        peer->call(QDBusMessage::createMethodCall(DesktopNotificationsClient::serviceName, notificationsPath,
                                                  notificationsInterface, QStringLiteral("CloseNotification"))
                   << id);
        ASSERT_TRUE(processEventsUntil([&] { return dunstProperty(QStringLiteral("displayedLength")).toUInt() == 0; }));
    }
}

// The forged signals match the real one in path, interface, name and arguments; only the sender
// differs, so the manager can tell them apart by that alone.
TEST_F(DunstNotificationsTest, ActionInvokedFromAnotherSenderIsIgnored)
{
    const std::shared_ptr<ScreenCapture> capture = screenshotFile();
    const uint id = show(NotificationType::Kind::savedScreenshot, capture);

    // Another program on the bus pretends to be the server, addressed to Orvel
    // and to everyone.
    peer->send(QDBusMessage::createTargetedSignal(orvelBus->baseService(), notificationsPath, notificationsInterface,
                                                  QStringLiteral("ActionInvoked"))
               << id << QStringLiteral("default"));
    peer->send(QDBusMessage::createSignal(notificationsPath, notificationsInterface, QStringLiteral("ActionInvoked"))
               << id << QStringLiteral("default"));
    // The server's own click comes after both.
    clickShownNotification();

    // The forged signals and the click request leave over the same connection, in that order, so
    // the forgeries are already on their way when the real signal is sent. Settling then leaves
    // time for a surplus action to show up before the count.
    ASSERT_TRUE(processEventsUntil([&] { return !fakes.actions->performed.isEmpty(); }));
    settle();
    EXPECT_EQ(fakes.actions->performed.size(), 1);
}

TEST_F(DunstNotificationsTest, AttachmentIsRemovedWhenTheNotificationCloses)
{
    const uint id = show(NotificationType::Kind::savedScreenshot, screenshotFile());
    ASSERT_TRUE(monitor->waitForCalls(1));
    const QString imagePath = imagePathOf(monitor->calls().first());
    // The file must exist while the notification is open, or its absence at the end would say
    // nothing about closing.
    ASSERT_TRUE(QFile::exists(imagePath));

    // The peer asks the server to close it, not the manager, so the manager can learn of it only
    // from the server and must remove the file on that news.
    const QDBusMessage reply = peer->call(QDBusMessage::createMethodCall(
        DesktopNotificationsClient::serviceName, notificationsPath, notificationsInterface,
        QStringLiteral("CloseNotification")) << id);
    ASSERT_NE(reply.type(), QDBusMessage::ErrorMessage) << reply.errorMessage().toStdString();

    EXPECT_TRUE(processEventsUntil([&] { return !QFile::exists(imagePath); }));
}

} // namespace
