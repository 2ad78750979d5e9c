/*
 * Checks how ScreenCapturesManager takes finished files from outside into the library folder, and
 * what follows from that. A recording is moved in, while a shared file is copied and its original
 * stays; either gets a free name when its own is taken. Being signed in leads to an upload or
 * share request for the file's new path. Signed out, a recording goes to the clipboard as a file
 * and is announced, but a shared file is only stored.
 */
#include "app/library/ScreenCapturesManager.h"

#include "app/library/tests/LibraryTestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvel {
namespace {

using testing::LibraryServices;
using testing::fileIn;

// Finished captures waiting outside the library, and a clipboard that holds only text.
class CaptureHandOverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_outside.isValid());
        // Marks the clipboard, so a test can tell that a hand-over left it alone.
        QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
    }

    // The file's content is its own name, which lets a test recognise it after it was moved or
    // renamed.
    QUrl outsideFile(const QString& name)
    {
        testing::writeFile(m_outside.filePath(name), name.toUtf8());
        return QUrl::fromLocalFile(m_outside.filePath(name));
    }

    // Only builds the URL expected after a hand-over; it creates no file.
    static QUrl inLibrary(const QString& name) { return QUrl::fromLocalFile(fileIn(LibraryServices::libraryFolder(), name)); }

    // Members are made in this order and destroyed in reverse, so the services are there before
    // the manager and outlast it.
    LibraryServices m_services;
    ScreenCapturesManager m_manager;
    QTemporaryDir m_outside;
};

TEST_F(CaptureHandOverTest, ARecordingWhileSignedInIsMovedInAndUploaded)
{
    m_services.account->setSignedIn(true);
    // Takes the name in advance, so the recording has to become "Screen Cast_(1).mp4", with the
    // number before the extension.
    testing::writeFile(fileIn(LibraryServices::libraryFolder(), QStringLiteral("Screen Cast.mp4")), "older");

    m_manager.handleRecordedScreencast(outsideFile(QStringLiteral("Screen Cast.mp4")));

    const QUrl moved = inLibrary(QStringLiteral("Screen Cast_(1).mp4"));
    // Reading "Screen Cast.mp4" here, not "older", shows that this is the recording and not the
    // file that was there first.
    EXPECT_EQ(testing::readFile(moved.toLocalFile()), "Screen Cast.mp4");
    EXPECT_FALSE(QFileInfo::exists(m_outside.filePath(QStringLiteral("Screen Cast.mp4"))));
    // The state is kept under the new path, the same one the upload request names, not under the
    // path outside.
    EXPECT_EQ(m_services.shareStates->states.value(moved.toLocalFile()), ShareState::preparingForUploading);
    EXPECT_EQ(m_services.shareService->requests(), QStringList({QStringLiteral("uploadScreencast ") + moved.toLocalFile()}));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("untouched"));
    EXPECT_TRUE(m_services.notifications->shown.isEmpty());
}

TEST_F(CaptureHandOverTest, ARecordingWhileSignedOutIsMovedInCopiedAsAFileAndAnnounced)
{
    m_manager.handleRecordedScreencast(outsideFile(QStringLiteral("clip.mp4")));

    const QUrl moved = inLibrary(QStringLiteral("clip.mp4"));
    EXPECT_TRUE(QFileInfo::exists(moved.toLocalFile()));
    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(clipboard, nullptr);
    EXPECT_EQ(clipboard->urls(), QList<QUrl>{moved});
    // The format GNOME's file manager reads when pasting: the action on the first line, then the
    // encoded URL. Plain URLs alone would not say whether to copy or to cut.
    EXPECT_EQ(clipboard->data(QStringLiteral("x-special/gnome-copied-files")), "copy\n" + moved.toEncoded());
    ASSERT_EQ(m_services.notifications->shown.size(), 1);
    EXPECT_EQ(m_services.notifications->shown.first(),
              std::make_pair(NotificationType(NotificationType::Kind::savedScreencast), moved));
    EXPECT_TRUE(m_services.shareService->requests().isEmpty());
}

TEST_F(CaptureHandOverTest, ARecordingThatCantBeMovedInStaysWhereItIsAndTheUserIsTold)
{
    // Never written to disk, so the move has nothing to take and fails.
    const QUrl missing = QUrl::fromLocalFile(m_outside.filePath(QStringLiteral("lost.mp4")));

    ::testing::internal::CaptureStdout();
    m_manager.handleRecordedScreencast(missing);
    const std::string output = ::testing::internal::GetCapturedStdout();

    ASSERT_EQ(m_services.alerts->errors.size(), 1);
    // The user's alert gives the full path, so the recording can be found where it was left.
    EXPECT_TRUE(m_services.alerts->errors.first().contains(missing.toLocalFile()));
    EXPECT_NE(output.find("lost.mp4"), std::string::npos);
    EXPECT_TRUE(m_services.notifications->shown.isEmpty());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("untouched"));
}

// The parameter says whether the user is signed in.
class SharedFileHandOverTest : public CaptureHandOverTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SharedFileHandOverTest, ASharedFileIsCopiedInUnderAFreeNameAndSharedOnlyWhenSignedIn)
{
    const bool signedIn = GetParam();
    m_services.account->setSignedIn(signedIn);
    testing::writeFile(fileIn(LibraryServices::libraryFolder(), QStringLiteral("photo.png")), "older");

    EXPECT_TRUE(m_manager.handleSharedFile(outsideFile(QStringLiteral("photo.png"))));

    const QUrl copied = inLibrary(QStringLiteral("photo_(1).png"));
    EXPECT_EQ(testing::readFile(copied.toLocalFile()), "photo.png");
    // Unlike a recording, the shared file still belongs to whoever shared it and must remain.
    EXPECT_TRUE(QFileInfo::exists(m_outside.filePath(QStringLiteral("photo.png"))));
    EXPECT_EQ(m_services.shareService->requests(),
              signedIn ? QStringList({QStringLiteral("share ") + copied.toLocalFile()}) : QStringList());
    // The fallback makes a path without an entry count as unknown, which is what the signed-out
    // case expects.
    EXPECT_EQ(m_services.shareStates->states.value(copied.toLocalFile(), ShareState::unknown),
              signedIn ? ShareState::preparingForUploading : ShareState::unknown);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("untouched"));
    EXPECT_TRUE(m_services.notifications->shown.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Account, SharedFileHandOverTest, ::testing::Bool(),
                         [](const auto& test) { return test.param ? "signedIn" : "signedOut"; });

TEST_F(CaptureHandOverTest, ASharedFileThatCantBeCopiedIsReportedAsNotTakenIn)
{
    // Signed in on purpose: a successful copy would lead to a share request here, so the empty
    // list below shows that the failure stopped it.
    m_services.account->setSignedIn(true);
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(m_manager.handleSharedFile(QUrl::fromLocalFile(m_outside.filePath(QStringLiteral("gone.png")))));
    const std::string output = ::testing::internal::GetCapturedStdout();

    // Searching backwards from position 0 can match only at the very start, so the result is 0
    // just when the output begins with this prefix.
    EXPECT_EQ(output.rfind("Error = ", 0), 0u) << output;
    EXPECT_TRUE(m_services.shareService->requests().isEmpty());
}

} // namespace
} // namespace orvel
