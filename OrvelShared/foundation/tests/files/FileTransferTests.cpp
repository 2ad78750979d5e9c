/*
 * Tests copying a single file: contents and permissions arrive, an existing destination stays as
 * it was, and a failure leaves nothing behind. Each test starts with a source file in a test home
 * and compares the full listing of the target folder afterwards, which would also reveal a
 * leftover temporary file. The last test checks that the copy and the regular-file check agree on
 * what may be copied.
 */
#include "OrvelShared/foundation/files/FileTransfer.h"
#include "OrvelShared/foundation/files/RegularFile.h"
#include "Platform/testing/FileTestSupport.h"
#include "Platform/testing/FreshHome.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace orvel {
namespace {

using testing::folderEntries;
using testing::readFile;
using testing::writeFile;

class FileCopy : public ::testing::Test {
protected:
    void SetUp() override { writeFile(m_source, m_contents); }

    const testing::FreshHome m_home;
    const QString m_source = testing::homePath() + QStringLiteral("/source/holiday.mov");
    const QString m_target = testing::homePath() + QStringLiteral("/target");
    // Five bytes more than 2 MiB, 2097157 in all, so a copy that works in round blocks has to
    // handle a short last one.
    const QByteArray m_contents = QByteArray(2 * 1024 * 1024 + 5, 'h');
};

TEST_F(FileCopy, CopiesTheContentsAndPermissionsAndLeavesNothingElse)
{
    // An explicit mode, 0640, gives the copy something definite to carry over from the source.
    ASSERT_TRUE(QFile::setPermissions(m_source, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    writeFile(m_target + QStringLiteral("/other.png"), "other");

    // The name contains two dots, so it would show if the destination were cut or altered at a
    // suffix.
    ASSERT_TRUE(FileTransfer::copyFile(m_source, m_target + QStringLiteral("/holiday_1.5.mov")));

    EXPECT_EQ(readFile(m_target + QStringLiteral("/holiday_1.5.mov")), m_contents);
    EXPECT_EQ(QFile::permissions(m_target + QStringLiteral("/holiday_1.5.mov")), QFile::permissions(m_source));
    EXPECT_EQ(folderEntries(m_target), (QStringList{QStringLiteral("holiday_1.5.mov"), QStringLiteral("other.png")}));
    EXPECT_EQ(readFile(m_source), m_contents);
}

TEST_F(FileCopy, NeverReplacesAnExistingFile)
{
    writeFile(m_target + QStringLiteral("/holiday.mov"), "already here");

    const Result<void, FileSystemError> copied = FileTransfer::copyFile(m_source, m_target + QStringLiteral("/holiday.mov"));

    // The existing file must win even though the source is perfectly readable.
    ASSERT_TRUE(copied.isFailure());
    EXPECT_TRUE(copied.error().description.contains(QStringLiteral("holiday.mov")));
    EXPECT_EQ(readFile(m_target + QStringLiteral("/holiday.mov")), QByteArray("already here"));
    EXPECT_EQ(folderEntries(m_target), QStringList{QStringLiteral("holiday.mov")});
}

TEST_F(FileCopy, FailsForAMissingSourceOrAFolderWithoutLeavingAnything)
{
    // Makes sure the target folder exists, so the first two copies fail because of their source.
    // The third fails because missing parent folders are not created.
    writeFile(m_target + QStringLiteral("/keep"), "k");

    EXPECT_TRUE(FileTransfer::copyFile(m_source + QStringLiteral(".gone"), m_target + QStringLiteral("/a")).isFailure());
    EXPECT_TRUE(FileTransfer::copyFile(testing::homePath() + QStringLiteral("/source"), m_target + QStringLiteral("/b")).isFailure());
    EXPECT_TRUE(FileTransfer::copyFile(m_source, m_target + QStringLiteral("/no/such/folder/c")).isFailure());
    EXPECT_EQ(folderEntries(m_target), QStringList{QStringLiteral("keep")});
}

TEST_F(FileCopy, TakesOnlyRegularFilesAndLinksToThem)
{
    const QString pipe = testing::homePath() + QStringLiteral("/source/pipe.mov");
    // A named pipe has a normal-looking file name, so the name alone cannot tell it from a
    // recording.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString linkToFile = testing::homePath() + QStringLiteral("/source/link.mov");
    ASSERT_TRUE(QFile::link(m_source, linkToFile));
    const QString linkToFolder = testing::homePath() + QStringLiteral("/source/folder-link");
    ASSERT_TRUE(QFile::link(testing::homePath(), linkToFolder));
    // Nothing has been written to the target yet, and copying does not make the folder.
    ASSERT_TRUE(QDir().mkpath(m_target));
    // A link is judged by what it points to: the one to the movie passes, the one to a folder does
    // not.
    const struct {
        QString path;
        bool regular;
    } cases[] = {
        {m_source, true},
        {linkToFile, true},
        {pipe, false},
        {QStringLiteral("/dev/null"), false},
        {linkToFolder, false},
        {m_source + QStringLiteral(".gone"), false},
    };

    for (const auto& item : cases) {
        SCOPED_TRACE(item.path.toStdString());
        // Each source has its own file name, so no copy is refused merely because an earlier one
        // took the destination.
        const QString destination = m_target + QLatin1Char('/') + QFileInfo(item.path).fileName();
        EXPECT_EQ(isRegularFile(item.path), item.regular);
        // A pipe nobody writes would hold a reader for ever: refused at once.
        const Result<void, FileSystemError> copied = FileTransfer::copyFile(item.path, destination);
        EXPECT_EQ(copied.isSuccess(), item.regular);
        if (item.regular)
            EXPECT_EQ(readFile(destination), m_contents);
        else
            EXPECT_TRUE(copied.error().description.contains(item.path)) << copied.error().description.toStdString();
    }
    // Six sources were tried and two accepted. The four refused ones must not leave even an empty
    // file.
    EXPECT_EQ(folderEntries(m_target), (QStringList{QStringLiteral("holiday.mov"), QStringLiteral("link.mov")}));
}

} // namespace
} // namespace orvel
