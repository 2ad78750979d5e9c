#include "app/gif/ScreencastActionsExecutor.h"
#include "app/gif/VideoEditorWindowController.h"
#include "app/sharing/ScreencastActionsManager.h"
#include "app/testing/MenuBarFakes.h"
#include "app/testing/SettingsAsFound.h"

#include "Platform/testing/EventLoop.h"
#include "Platform/testing/FileTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMimeData>

#include <gtest/gtest.h>

namespace orvel {
namespace {

using enum ScreencastAction;

// The fakes are a base class, so they outlive m_executor and the other members.
class ScreencastActionsExecutorTest : public ::testing::Test, protected tests::MenuBarServiceFakes {
protected:
    // The stored after-recording choices are put back for the next test.
    const testing::SettingsAsFound m_settingsAtStart;

    void SetUp() override
    {
        install();
        // Without stored choices the manager falls back on its defaults, which finishRecording
        // then runs.
        UserDefaults::standard().removeObject(ScreencastActionsManager::defaultsKey);
        // The file has to exist for the copy action, but its bytes are no playable movie; the
        // editor's window must open for it all the same.
        testing::writeFile(m_movie.toLocalFile(), QByteArrayLiteral("a recorded movie"));
        QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    }
    void TearDown() override
    {
        // topLevelWidgets returns a list of its own, so deleting windows does not upset the loop.
        // They go before the services are removed.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (qobject_cast<VideoEditorWindowController*>(window))
                delete window;
        }
        ServiceContainer::shared().removeAll();
    }

    // What a finished recording goes through with the stored choices.
    void finishRecording()
    {
        const QList<ScreencastAction> all{allScreencastActions.begin(), allScreencastActions.end()};
        for (ScreencastAction action : ScreencastActionsManager().enabledActions(all))
            m_executor.execute(action, m_movie);
    }
    QString pageLink() const
    {
        // Asks the helper anew, so the comparisons need it to give the same link each time for the
        // same movie.
        const auto helper = ServiceContainer::shared().resolve<ShareURLHelperService>(QStringLiteral("shareURLHelperService"));
        return helper->generateHTMLShareURL(Screencast(m_movie))->toString();
    }

    QUrl m_movie = QUrl::fromLocalFile(QDir::home().filePath(QStringLiteral("Pictures/Orvel/Screen Cast 1.mp4")));
    ScreencastActionsExecutor m_executor;
};

TEST_F(ScreencastActionsExecutorTest, SignedInARecordingIsUploadedAndItsViewerPageLinkCopied)
{
    account->setSignedIn(true);
    finishRecording();

    // Comparing the whole list also rules out a second request.
    EXPECT_EQ(shareService->requests(), QStringList{QStringLiteral("uploadScreencast ") + m_movie.toLocalFile()});
    EXPECT_EQ(shareStates->states.value(m_movie.toLocalFile()), ShareState::preparingForUploading);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), pageLink());
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(QStringLiteral("/v"))) << "the viewer page, not the movie";
}

TEST_F(ScreencastActionsExecutorTest, ALinkIsCopiedOnlyForAMovieThatIsUploadedOrOnItsWay)
{
    account->setSignedIn(false);
    finishRecording();
    EXPECT_TRUE(shareService->requests().isEmpty());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept")) << "signed out nothing is uploaded";

    struct Case {
        ShareState state;
        bool copied;
    };
    for (const Case& testCase : {Case{ShareState::uploaded, true}, Case{ShareState::uploading, true},
                                 Case{ShareState::error, false}, Case{ShareState::notUploaded, false},
                                 Case{ShareState::cancelled, false}}) {
        // Put back for each row: the link copied in the uploading row would otherwise still be
        // there when the error row expects "kept".
        QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
        shareStates->states.insert(m_movie.toLocalFile(), testCase.state);
        // Run by itself, without the upload action, so the state set above decides the outcome.
        m_executor.execute(copyCloudLinkToClipboard, m_movie);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), testCase.copied ? pageLink() : QStringLiteral("kept"))
            << rawValue(testCase.state).toStdString();
    }
}

TEST_F(ScreencastActionsExecutorTest, CopyingTheVideoPutsTheFileItselfOnTheClipboardWhenItExists)
{
    m_executor.execute(copyVideoToClipboard, m_movie);
    ASSERT_NE(QGuiApplication::clipboard()->mimeData(), nullptr);
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->urls(), QList<QUrl>{m_movie});

    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    // Nothing was ever written at this path, so the clipboard must keep its text.
    m_executor.execute(copyVideoToClipboard, QUrl::fromLocalFile(QDir::home().filePath(QStringLiteral("gone.mp4"))));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
}

TEST_F(ScreencastActionsExecutorTest, TheEditorsOpenTheMovieTheOwnOneReplacingItWhenTrimmed)
{
    tests::OpenedURLs opened;
    m_executor.execute(openExternalEditor, m_movie);
    EXPECT_EQ(opened.urls, QList<QUrl>{m_movie});

    m_executor.execute(openOrvelEditor, m_movie);
    VideoEditorWindowController* editor = nullptr;
    // execute gives the test no window to hold, so the visible editor is looked for among the
    // top-level widgets until it appears.
    ASSERT_TRUE(testing::processEventsUntil([&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<VideoEditorWindowController*>(window); found && found->isVisible())
                editor = found;
        }
        return editor != nullptr;
    }));
    EXPECT_EQ(editor->videoFileURL(), m_movie);
    // Renaming over the recording already replaces it, so deletion is not asked for as well.
    EXPECT_FALSE(editor->options().deleteInitialFileAfterTrimming);
    EXPECT_TRUE(editor->options().renameTrimmedFileToInitialFileName);
    EXPECT_TRUE(editor->close()) << "a cancelled trim leaves the recording as it was";
    EXPECT_TRUE(QFile::exists(m_movie.toLocalFile()));
}

} // namespace
} // namespace orvel
