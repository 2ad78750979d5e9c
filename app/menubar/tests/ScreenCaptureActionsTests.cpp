#include "app/menubar/ScreenCaptureActions.h"
#include "OrvelShared/foundation/strings/Strings.h"
#include "app/menubar/tests/MenuBarTestEnvironment.h"

#include "Platform/testing/FileTestSupport.h"
#include "Platform/testing/EventLoop.h"
#include "Platform/testing/PrivateSessionBus.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDBusConnection>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>

#include <gtest/gtest.h>

namespace orvel {
namespace {

using testing::processEventsUntil;

// The file manager's reveal service, as a file manager offers it on the bus.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QList<QStringList> shownItems;

public slots:
    void ShowItems(const QStringList& uris, const QString&) { shownItems.append(uris); }
};

// Records the actions handed back, and when.
class RecordingActionsDelegate : public QObject, public ScreenCaptureActionsDelegate {
public:
    void screenCaptureActions(ScreenCaptureAction action, const QList<std::shared_ptr<ScreenCapture>>& captures) override
    {
        requests.append({action, int(captures.size())});
    }

    QList<std::pair<ScreenCaptureAction, int>> requests;
};

class ScreenCaptureActionsTest : public tests::MenuBarTestEnvironment {
protected:
    QList<std::shared_ptr<ScreenCapture>> captures(const QList<QUrl>& urls) const
    {
        QList<std::shared_ptr<ScreenCapture>> list;
        for (const QUrl& url : urls)
            list.append(store->screenCapture(url));
        return list;
    }
};

TEST_F(ScreenCaptureActionsTest, ShowRevealsTheFilesInTheFileManager)
{
    testing::PrivateSessionBus bus;
    ASSERT_TRUE(bus.isRunning());
    QDBusConnection fileManagerConnection = bus.connect(QStringLiteral("file-manager"));
    FakeFileManager fileManager;
    ASSERT_TRUE(fileManagerConnection.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &fileManager,
                                                     QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(fileManagerConnection.registerService(QStringLiteral("org.freedesktop.FileManager1")));

    ScreenCaptureActions actions(bus.connect(QStringLiteral("orvel")));
    const auto shown = actions.perform(ScreenCaptureAction::show,
                                       captures({QUrl::fromLocalFile(QStringLiteral("/tmp/Screen Shot 1.png")),
                                                 QUrl::fromLocalFile(QStringLiteral("/var/b.png"))}));
    ASSERT_TRUE(shown);
    ASSERT_TRUE(processEventsUntil([&] { return !fileManager.shownItems.isEmpty(); }));
    EXPECT_EQ(fileManager.shownItems.constFirst(),
              (QStringList{QStringLiteral("file:///tmp/Screen%20Shot%201.png"), QStringLiteral("file:///var/b.png")}));
}

TEST_F(ScreenCaptureActionsTest, WithoutAFileManagerServiceEachFolderOpensOnce)
{
    testing::PrivateSessionBus bus;
    ASSERT_TRUE(bus.isRunning());
    ScreenCaptureActions actions(bus.connect(QStringLiteral("orvel")));
    ASSERT_TRUE(actions.perform(ScreenCaptureAction::show,
                                captures({QUrl::fromLocalFile(QStringLiteral("/tmp/shots/a.png")),
                                          QUrl::fromLocalFile(QStringLiteral("/tmp/shots/b.png"))})));
    ASSERT_TRUE(processEventsUntil([&] { return !opened->urls.isEmpty(); }));
    testing::processEventsFor(std::chrono::milliseconds(20));
    EXPECT_EQ(opened->urls, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/shots"))});
}

TEST_F(ScreenCaptureActionsTest, OpenOpensEachFileAndDeleteGoesThroughTheLibraryOnceConfirmed)
{
    const QList<QUrl> files{makeCapture(QStringLiteral("a.png")), makeCapture(QStringLiteral("b.gif"))};
    ScreenCaptureActions actions;
    ASSERT_TRUE(actions.perform(ScreenCaptureAction::open, captures(files)));
    EXPECT_EQ(opened->urls, files);

    // As a notification's delete button asks it: the list's question first.
    for (const char* answer : {"menubar_r_cancel_btn", "menubar_r_confirm_btn"}) {
        ASSERT_TRUE(actions.perform(ScreenCaptureAction::delete_, captures(files)));
        EXPECT_TRUE(store->deleted.isEmpty()) << "nothing goes before the answer";
        QPointer<QMessageBox> question;
        ASSERT_TRUE(processEventsUntil([&] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (window->objectName() == QStringLiteral("deleteConfirmation") && window->isVisible())
                    question = qobject_cast<QMessageBox*>(window);
            }
            return question != nullptr;
        }));
        EXPECT_EQ(question->informativeText(),
                  Strings::text(QStringLiteral("menubar_r_move_to_trash_selected_confirmation")).arg(2));
        // Like every alert, it holds up no window of the program (the tray,
        // a capture scene) while it waits.
        EXPECT_EQ(question->windowModality(), Qt::NonModal);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        for (QAbstractButton* button : question->buttons()) {
            if (button->text() == Strings::text(QLatin1String(answer)))
                button->click();
        }
        ASSERT_TRUE(processEventsUntil([&] { return !question || !question->isVisible(); }));
    }
    EXPECT_EQ(store->deleted, files) << "deleted once, after the confirmation";
}

TEST_F(ScreenCaptureActionsTest, CopyPutsExactlyTheFilesOnTheClipboard)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
    const QList<QUrl> files{makeCapture(QStringLiteral("a.png")), makeCapture(QStringLiteral("b.mp4")),
                            makeCapture(QStringLiteral("c.gif"))};
    ASSERT_TRUE(ScreenCaptureActions().perform(ScreenCaptureAction::copy, captures(files)));
    const QMimeData* content = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->urls(), files);
    EXPECT_TRUE(content->data(QStringLiteral("x-special/gnome-copied-files")).startsWith("copy\n"));
}

TEST_F(ScreenCaptureActionsTest, CopyLinkPutsOneLinkPerCaptureOrFailsLeavingTheClipboard)
{
    const QUrl first = makeCapture(QStringLiteral("a.png"));
    const QUrl second = makeCapture(QStringLiteral("b.mp4"));
    testing::writeFile(second.toLocalFile(), QByteArrayLiteral("another capture"));
    ScreenCaptureActions actions;
    ASSERT_TRUE(actions.perform(ScreenCaptureAction::copyLink, captures({first, second})));
    const QStringList links = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'));
    ASSERT_EQ(links.size(), 2);
    EXPECT_EQ(actions.shareURLs(captures({first, second})), (QList<QUrl>{QUrl(links.at(0)), QUrl(links.at(1))}));
    EXPECT_TRUE(links.at(0).endsWith(QStringLiteral(".png")));
    EXPECT_TRUE(links.at(1).endsWith(QStringLiteral(".mp4")));
    // A recording is shared by its viewer page, the link its upload announces.
    EXPECT_TRUE(links.at(1).section(QLatin1Char('/'), -1).startsWith(QLatin1Char('v'))) << qPrintable(links.at(1));
    EXPECT_NE(links.at(0).section(QLatin1Char('/'), -1).section(QLatin1Char('.'), 0, 0),
              links.at(1).section(QLatin1Char('/'), -1).section(QLatin1Char('.'), 0, 0));

    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    const auto failed = actions.perform(ScreenCaptureAction::copyLink,
                                        captures({QUrl::fromLocalFile(QStringLiteral("/nowhere/a.png"))}));
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), ScreenCaptureActionError::shareUrlCantBeObtained());
    EXPECT_EQ(failed.error().localizedDescription(),
              QStringLiteral("The URL to share can't be obtained. Please restart the app and try again"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
}

TEST_F(ScreenCaptureActionsTest, OpenLinkCopiesTheLinkAndOpensItInTheBrowser)
{
    const QUrl file = makeCapture(QStringLiteral("a.png"));
    ASSERT_TRUE(ScreenCaptureActions().perform(ScreenCaptureAction::openLink, captures({file})));
    ASSERT_EQ(opened->urls.size(), 1);
    EXPECT_EQ(opened->urls.constFirst().toString(), QGuiApplication::clipboard()->text());
}

TEST_F(ScreenCaptureActionsTest, TheOtherActionsGoToTheDelegateAfterPerformReturns)
{
    ScreenCaptureActions actions;
    RecordingActionsDelegate delegate;
    actions.setDelegate(&delegate);
    const QList<QUrl> files{makeCapture(QStringLiteral("a.mp4")), makeCapture(QStringLiteral("b.mp4"))};
    for (ScreenCaptureAction action : {ScreenCaptureAction::trim, ScreenCaptureAction::deleteFromS3,
                                       ScreenCaptureAction::cancelUpload, ScreenCaptureAction::uploadAgain,
                                       ScreenCaptureAction::editImage, ScreenCaptureAction::convertToGIF})
        ASSERT_TRUE(actions.perform(action, captures(files)));
    EXPECT_TRUE(delegate.requests.isEmpty());
    ASSERT_TRUE(processEventsUntil([&] { return delegate.requests.size() == 6; }));
    EXPECT_EQ(delegate.requests.constFirst(), std::make_pair(ScreenCaptureAction::trim, 2));
}

TEST_F(ScreenCaptureActionsTest, WithoutADelegateOrAfterItWentNothingIsHandedBack)
{
    ScreenCaptureActions actions;
    ASSERT_TRUE(actions.perform(ScreenCaptureAction::trim, captures({makeCapture(QStringLiteral("a.mp4"))})));
    auto delegate = std::make_unique<RecordingActionsDelegate>();
    actions.setDelegate(delegate.get());
    ASSERT_TRUE(actions.perform(ScreenCaptureAction::trim, captures({makeCapture(QStringLiteral("a.mp4"))})));
    delegate.reset();
    testing::processEventsFor(std::chrono::milliseconds(20));
    EXPECT_EQ(actions.delegate(), nullptr);
}

} // namespace
} // namespace orvel

#include "ScreenCaptureActionsTests.moc"
