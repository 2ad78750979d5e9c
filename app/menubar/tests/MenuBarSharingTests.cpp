/*
 * Checks which share entries a selection of captures gets and what the application's own entries
 * do when triggered. A test puts files in the library, sets their share states, builds a picker on
 * the manager and triggers an entry by its title. The effects are then read from the clipboard and
 * from the fakes for sharing, share states and notifications. The picker works with the manager,
 * so the manager is made after the services and released after the picker.
 */
#include "app/menubar/MenuBarSharingServiceManager.h"
#include "app/menubar/tests/MenuBarTestEnvironment.h"

#include "app/sharing/SharingServicePicker.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace orvel {
namespace {

class MenuBarSharingTest : public tests::MenuBarTestEnvironment {
protected:
    void SetUp() override
    {
        MenuBarTestEnvironment::SetUp();
        m_manager = std::make_unique<MenuBarSharingServiceManager>();
    }
    void TearDown() override
    {
        // The picker was given a raw pointer to the manager, so it has to go first, and both go
        // before the services are removed.
        m_picker.reset();
        m_manager.reset();
        MenuBarTestEnvironment::TearDown();
    }

    // The titles are copied out because this picker and its actions end with the function. A
    // separator has no useful text, so a dash stands for it and its position can be compared too.
    QStringList entries(const QList<QUrl>& files)
    {
        SharingServicePicker picker(files, m_manager.get());
        QStringList titles;
        for (QAction* entry : picker.actions())
            titles.append(entry->isSeparator() ? QStringLiteral("—") : entry->text());
        return titles;
    }

    // Keeps the picker in the fixture because the returned entry is triggered after this function
    // ends. A second call replaces the picker, so an entry from the first must not be used after
    // that. Gives null when no entry has the title.
    OrvelSharingService* service(const QList<QUrl>& files, const QString& title)
    {
        m_picker = std::make_unique<SharingServicePicker>(files, m_manager.get());
        for (OrvelSharingService* entry : m_picker->services()) {
            if (entry->text() == title)
                return entry;
        }
        return nullptr;
    }

    // Made once the services it uses are installed.
    std::unique_ptr<MenuBarSharingServiceManager> m_manager;
    std::unique_ptr<SharingServicePicker> m_picker;
};

TEST_F(MenuBarSharingTest, TheApplicationsEntriesComeFirstThenTheDesktops)
{
    const QUrl shot = makeCapture(QStringLiteral("shot.png"));
    const QUrl other = makeCapture(QStringLiteral("shot 2.png"));
    const QUrl notes = makeCapture(QStringLiteral("notes.txt"));
    setLibrary({shot, other, notes});
    // These follow the application's entries in every case below, even when there are none of
    // those.
    const QStringList desktop{QStringLiteral("—"), QStringLiteral("Send by E-mail…"), QStringLiteral("Open"),
                              QStringLiteral("Show in File Manager")};
    // Each case changes one thing: signing out removes Copy Link, a second file or one that is no
    // screenshot removes Copy Text, and a file outside the library leaves only the desktop's
    // entries.
    const struct {
        const char* name;
        bool signedIn;
        QList<QUrl> files;
        QStringList own;
    } cases[] = {
        {"one screenshot", true, {shot}, {"Copy Link", "Copy to Clipboard (C)", "Copy Text"}},
        {"signed out", false, {shot}, {"Copy to Clipboard (C)", "Copy Text"}},
        {"two screenshots", true, {shot, other}, {"Copy Link", "Copy to Clipboard (C)"}},
        {"another file", true, {notes}, {"Copy Link", "Copy to Clipboard (C)"}},
        {"nothing in the library", true, {QUrl::fromLocalFile(QStringLiteral("/elsewhere.png"))}, {}},
    };
    for (const auto& testCase : cases) {
        // Set before entries() builds its picker, so that the new picker is made for this sign-in
        // state.
        account->setSignedIn(testCase.signedIn);
        EXPECT_EQ(entries(testCase.files), testCase.own + desktop) << testCase.name;
    }
}

TEST_F(MenuBarSharingTest, CopyLinkCopiesEveryLinkAndUploadsEachCaptureNotUploadedOrOnItsWay)
{
    // One file for each situation. The third gets no share state below, so its request is reported
    // as unknown.
    const QList<QUrl> files{makeCapture(QStringLiteral("uploaded.png")), makeCapture(QStringLiteral("failed.png")),
                            makeCapture(QStringLiteral("new.png")), makeCapture(QStringLiteral("uploading.png"))};
    setLibrary(files);
    shareStates->states.insert(files.at(0).toLocalFile(), ShareState::uploaded);
    shareStates->states.insert(files.at(1).toLocalFile(), ShareState::error);
    shareStates->states.insert(files.at(3).toLocalFile(), ShareState::uploading);
    QList<QUrl> executed;
    // Must be held until the entry has been triggered, as the subscription ends with this object.
    const Cancellable subscription =
        m_manager->localShareActionExecuted().publisher().sink([&](const LocalServiceAction& action) {
            executed.append(action.screenCapture->fileURL());
        });

    OrvelSharingService* copyLink = service(files, QStringLiteral("Copy Link"));
    ASSERT_NE(copyLink, nullptr);
    copyLink->trigger();

    // One link on each line, four for four files, including those whose upload has not finished.
    EXPECT_EQ(QGuiApplication::clipboard()->text().split(QLatin1Char('\n')).size(), 4)
        << qPrintable(QGuiApplication::clipboard()->text());
    // The uploads leave the clipboard with every link, and the copy is told once.
    EXPECT_EQ(shareService->requests(), QStringList({QStringLiteral("shareCopiedLink (error) ") + files.at(1).toLocalFile(),
                                                     QStringLiteral("shareCopiedLink (unknown) ") + files.at(2).toLocalFile()}));
    // This file had no state before, so the entry itself marked it as preparing.
    EXPECT_EQ(shareStates->states.value(files.at(2).toLocalFile()), ShareState::preparingForUploading);
    // Two captures are sent for upload but only one notification appears, and it names the first
    // of them, the failed one.
    ASSERT_EQ(notifications->shown.size(), 1);
    EXPECT_EQ(notifications->shown.first().first.kind(), NotificationType::Kind::uploadingScreenshot);
    EXPECT_EQ(notifications->shown.first().second, files.at(1));
    // Of the four files, only the one already uploaded is published as an executed action.
    EXPECT_EQ(executed, QList<QUrl>{files.at(0)});
}

TEST_F(MenuBarSharingTest, CopyLinkOfUploadedCapturesTellsTheLinkIsReadyAndUploadsNothing)
{
    const QList<QUrl> files{makeCapture(QStringLiteral("uploaded.png"))};
    setLibrary(files);
    shareStates->states.insert(files.at(0).toLocalFile(), ShareState::uploaded);

    service(files, QStringLiteral("Copy Link"))->trigger();

    EXPECT_TRUE(shareService->shared().isEmpty());
    ASSERT_EQ(notifications->shown.size(), 1);
    // With nothing left to upload the notification is of the share kind, where the mixed selection
    // above gives uploadingScreenshot.
    EXPECT_EQ(notifications->shown.first().first.kind(), NotificationType::Kind::share);
}

TEST_F(MenuBarSharingTest, CopyToClipboardCopiesTheFilesAndTellsSo)
{
    const QList<QUrl> files{makeCapture(QStringLiteral("a.png")), makeCapture(QStringLiteral("b.mp4"))};
    setLibrary(files);

    service(files, QStringLiteral("Copy to Clipboard (C)"))->trigger();

    // The clipboard carries file URLs in the order of the selection, image and movie alike.
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->urls(), files);
    ASSERT_EQ(notifications->shown.size(), 1);
    EXPECT_EQ(notifications->shown.first().first.kind(), NotificationType::Kind::paste);
    // Two files give one notification, tied to the first.
    EXPECT_EQ(notifications->shown.first().second, files.at(0));
}

} // namespace
} // namespace orvel
