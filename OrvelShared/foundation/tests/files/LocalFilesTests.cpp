/*
 * Checks size, existence and deletion through LocalFilesManager on a real file and folder, which
 * SetUp writes before each test, and on a path where nothing was written.
 */
#include "OrvelShared/foundation/files/LocalFilesManager.h"
#include "Platform/testing/FileTestSupport.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace orvel {
namespace {

class LocalFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Written anew for each test, since the deleting tests remove them; 1234 is the size that
        // the size test expects back.
        testing::writeFile(m_file, QByteArray(1234, 'x'));
        testing::writeFile(m_folder + QStringLiteral("/inner/a.png"), "a");
    }

    static QUrl url(const QString& path) { return QUrl::fromLocalFile(path); }

    const QString m_file = testing::homePath() + QStringLiteral("/files/shot.png");
    const QString m_folder = testing::homePath() + QStringLiteral("/files/folder");
    const QString m_missing = testing::homePath() + QStringLiteral("/files/missing.png");
    LocalFilesManager m_files;
};

TEST_F(LocalFiles, SizeAndExistence)
{
    EXPECT_EQ(m_files.getFileSize(url(m_file)), 1234);
    // A folder exists yet has no size: the answer is empty, not 0, and a missing file gets the
    // same.
    EXPECT_FALSE(m_files.getFileSize(url(m_folder)).has_value());
    EXPECT_FALSE(m_files.getFileSize(url(m_missing)).has_value());

    EXPECT_TRUE(m_files.fileExists(url(m_file)));
    EXPECT_TRUE(m_files.fileExists(url(m_folder)));
    EXPECT_FALSE(m_files.fileExists(url(m_missing)));
}

TEST_F(LocalFiles, DeletingRemovesFilesAndWholeFolders)
{
    EXPECT_FALSE(m_files.deleteFile(url(m_missing)));

    EXPECT_TRUE(m_files.deleteFile(url(m_file)));
    EXPECT_FALSE(QFileInfo::exists(m_file));

    // The folder still holds inner/a.png, so a removal that handles empty folders alone would fail
    // here.
    EXPECT_TRUE(m_files.deleteFile(url(m_folder)));
    EXPECT_FALSE(QFileInfo::exists(m_folder));
}

TEST_F(LocalFiles, DeletingALinkToAFolderKeepsTheFolder)
{
    const QString link = testing::homePath() + QStringLiteral("/files/link");
    ASSERT_TRUE(QFile::link(m_folder, link));

    EXPECT_TRUE(m_files.deleteFile(url(link)));
    // Asked of the link itself; exists() would follow it.
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(m_folder + QStringLiteral("/inner/a.png")));
}

} // namespace
} // namespace orvel
