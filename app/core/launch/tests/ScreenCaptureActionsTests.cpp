/*
 * Checks what ScreenCaptureActions does with captured files: revealing them through the file
 * manager's D-Bus service, opening the folder when no such service answers, and opening the files
 * themselves. A private session bus decides whether a file manager exists, and a URL handler for
 * the file scheme catches what would otherwise open on the desktop.
 */
#include "app/menubar/ScreenCaptureActions.h"

#include "OrvelShared/foundation/captures/Screenshot.h"
#include "Platform/testing/EventLoop.h"
#include "Platform/testing/PrivateSessionBus.h"

#include <QDBusConnection>
#include <QDesktopServices>

#include <gtest/gtest.h>

namespace orvel {
namespace {

// The file manager's reveal service, as a file manager offers it on the bus.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    // One entry for each call, so two files revealed together make one entry with two URIs.
    QList<QStringList> shownItems;

public slots:
    // The slot's name and argument types form the D-Bus method that callers look up, so neither
    // can change here alone. The second argument, the startup ID, is ignored.
    void ShowItems(const QStringList& uris, const QString&) { shownItems.append(uris); }
};

// Folders opened where no file manager answers.
class OpenedFolders : public QObject {
    Q_OBJECT

public:
    // Takes over file URLs for the whole process until the destructor gives them back.
    OpenedFolders() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~OpenedFolders() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls.append(url); }
};

QList<std::shared_ptr<ScreenCapture>> captures(const QStringList& paths)
{
    QList<std::shared_ptr<ScreenCapture>> list;
    for (const QString& path : paths)
        list.append(std::make_shared<Screenshot>(QUrl::fromLocalFile(path)));
    return list;
}

TEST(ScreenCaptureActions, ShowRevealsTheFilesInTheFileManager)
{
    // Keeps the desktop's real file manager out of the test, which could otherwise answer the
    // call.
    testing::PrivateSessionBus bus;
    ASSERT_TRUE(bus.isRunning());
    QDBusConnection fileManagerConnection = bus.connect(QStringLiteral("file-manager"));
    FakeFileManager fileManager;
    ASSERT_TRUE(fileManagerConnection.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &fileManager,
                                                     QDBusConnection::ExportAllSlots));
    // The name is claimed after the object is registered, so whoever finds the service also finds
    // the object behind it.
    ASSERT_TRUE(fileManagerConnection.registerService(QStringLiteral("org.freedesktop.FileManager1")));

    ScreenCaptureActions actions(bus.connect(QStringLiteral("orvel")));
    const auto shown = actions.perform(ScreenCaptureAction::show,
                                       captures({QStringLiteral("/tmp/Screen Shot 1.png"), QStringLiteral("/tmp/b.png")}));
    ASSERT_TRUE(shown);
    // The fake lives on this thread, so the call can only reach it while events are processed.
    ASSERT_TRUE(testing::processEventsUntil([&] { return !fileManager.shownItems.isEmpty(); }));
    // The files travel as encoded URIs, not as paths: each space in "Screen Shot 1.png" becomes
    // %20.
    EXPECT_EQ(fileManager.shownItems.constFirst(),
              (QStringList{QStringLiteral("file:///tmp/Screen%20Shot%201.png"), QStringLiteral("file:///tmp/b.png")}));
}

TEST(ScreenCaptureActions, WithoutAFileManagerServiceTheFolderOpensInstead)
{
    testing::PrivateSessionBus bus;
    ASSERT_TRUE(bus.isRunning());
    // The bus runs but nobody owns the file manager's name on it, so the request has to end up
    // here.
    OpenedFolders folders;
    ScreenCaptureActions actions(bus.connect(QStringLiteral("orvel")));

    ASSERT_TRUE(actions.perform(ScreenCaptureAction::show, captures({QStringLiteral("/tmp/shots/a.png")})));
    ASSERT_TRUE(testing::processEventsUntil([&] { return !folders.urls.isEmpty(); }));
    // The folder is opened, not the file: /tmp/shots/a.png gives /tmp/shots.
    EXPECT_EQ(folders.urls.constFirst(), QUrl::fromLocalFile(QStringLiteral("/tmp/shots")));
}

TEST(ScreenCaptureActions, OpenOpensEachFileAndTheListActionsAreNotThereYet)
{
    OpenedFolders opened;
    ScreenCaptureActions actions;
    ASSERT_TRUE(actions.perform(ScreenCaptureAction::open, captures({QStringLiteral("/tmp/a.png")})));
    // Checked without waiting, since the handler has already run by the time perform() returns.
    EXPECT_EQ(opened.urls, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/a.png"))});

    const auto copied = actions.perform(ScreenCaptureAction::copyLink, captures({QStringLiteral("/tmp/a.png")}));
    ASSERT_FALSE(copied);
    // The error names the action it could not perform, which tells this failure from one about the
    // file.
    EXPECT_TRUE(copied.error().description.contains(QStringLiteral("copyLink")));
}

} // namespace
} // namespace orvel

#include "ScreenCaptureActionsTests.moc"
