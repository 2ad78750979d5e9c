#include "OrvelShared/foundation/files/FileTransfer.h"
#include "Platform/testing/FileTestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

namespace orvel {
namespace {

using testing::folderEntries;
using testing::readFile;
using testing::writeFile;

class FileCopy : public ::testing::Test {
protected:
    void SetUp() override { writeFile(m_source, m_contents); }

    const QString m_source = testing::homePath() + QStringLiteral("/source/holiday.mov");
    const QString m_target = testing::homePath() + QStringLiteral("/target");
    const QByteArray m_contents = QByteArray(2 * 1024 * 1024 + 5, 'h');
};

TEST_F(FileCopy, CopiesTheContentsAndPermissionsAndLeavesNothingElse)
{
    ASSERT_TRUE(QFile::setPermissions(m_source, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    writeFile(m_target + QStringLiteral("/other.png"), "other");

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

    ASSERT_TRUE(copied.isFailure());
    EXPECT_TRUE(copied.error().description.contains(QStringLiteral("holiday.mov")));
    EXPECT_EQ(readFile(m_target + QStringLiteral("/holiday.mov")), QByteArray("already here"));
    EXPECT_EQ(folderEntries(m_target), QStringList{QStringLiteral("holiday.mov")});
}

TEST_F(FileCopy, FailsForAMissingSourceOrAFolderWithoutLeavingAnything)
{
    writeFile(m_target + QStringLiteral("/keep"), "k");

    EXPECT_TRUE(FileTransfer::copyFile(m_source + QStringLiteral(".gone"), m_target + QStringLiteral("/a")).isFailure());
    EXPECT_TRUE(FileTransfer::copyFile(testing::homePath() + QStringLiteral("/source"), m_target + QStringLiteral("/b")).isFailure());
    EXPECT_TRUE(FileTransfer::copyFile(m_source, m_target + QStringLiteral("/no/such/folder/c")).isFailure());
    EXPECT_EQ(folderEntries(m_target), QStringList{QStringLiteral("keep")});
}

} // namespace
} // namespace orvel
