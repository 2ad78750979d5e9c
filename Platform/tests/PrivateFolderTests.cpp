#include "Platform/core/PrivateFolder.h"
#include "Platform/testing/FileTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace orvel {
namespace {

using testing::permissionBits;
using testing::readFile;
using testing::writeFile;

void setMode(const QString& path, mode_t mode)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}

class PrivateFolderTest : public ::testing::Test {
protected:
    QString path(const char* relative) const { return QDir(m_root.path()).filePath(QString::fromUtf8(relative)); }

    QTemporaryDir m_root;
};

// Whatever the umask, each folder made on the way is the user's alone, and
// one of the user's left open is closed; the parents that were there stay as
// they are.
TEST_F(PrivateFolderTest, MakesOrClosesTheFolderForTheUserAlone)
{
    struct Case {
        const char* name;
        const char* folder;
        // The mode of the folder before, if it is there; of its parent "a" after.
        int modeBefore;
        int parentModeAfter;
    };
    setMode(m_root.path(), 0705);
    for (const Case& example : {Case{"missing, with missing parents", "missing/a/orvel", -1, 0700},
                                Case{"left open to others", "open/a/orvel", 0755, 0755},
                                Case{"already private", "private/a/orvel", 0700, 0755}}) {
        SCOPED_TRACE(example.name);
        const QString folder = path(example.folder);
        const QString parent = QFileInfo(folder).absolutePath();
        if (example.modeBefore >= 0) {
            ASSERT_TRUE(QDir().mkpath(folder));
            setMode(parent, 0755);
            setMode(folder, mode_t(example.modeBefore));
        }

        const Result<void, QString> made = PrivateFolder::make(folder);
        ASSERT_TRUE(made) << made.error().toStdString();
        EXPECT_EQ(permissionBits(folder), 0700);
        EXPECT_EQ(permissionBits(parent), example.parentModeAfter);
    }
    EXPECT_EQ(permissionBits(m_root.path()), 0705) << "a parent that was there is left alone";
}

// A user who keeps the folder elsewhere puts a link in its place: the
// folder behind it is the user's and keeps its mode.
TEST_F(PrivateFolderTest, AFolderBehindALinkKeepsItsMode)
{
    ASSERT_TRUE(QDir().mkpath(path("elsewhere/orvel")));
    setMode(path("elsewhere/orvel"), 0755);
    ASSERT_TRUE(QDir().mkpath(path("config")));
    ASSERT_TRUE(QFile::link(path("elsewhere/orvel"), path("config/orvel")));

    const Result<void, QString> made = PrivateFolder::make(path("config/orvel"));

    ASSERT_TRUE(made) << made.error().toStdString();
    EXPECT_EQ(permissionBits(path("elsewhere/orvel")), 0755);
    EXPECT_TRUE(QFileInfo(path("config/orvel")).isSymLink());
}

TEST_F(PrivateFolderTest, AFileInTheWayIsAFailureThatLeavesTheFileAlone)
{
    struct Case {
        const char* file;
        const char* folder;
    };
    for (const Case& example : {Case{"orvel", "orvel"}, Case{"parent/orvel", "parent/orvel/inner"}}) {
        SCOPED_TRACE(example.folder);
        writeFile(path(example.file), "mine");
        const Result<void, QString> made = PrivateFolder::make(path(example.folder));
        ASSERT_FALSE(made);
        EXPECT_TRUE(made.error().contains(path(example.folder))) << made.error().toStdString();
        EXPECT_TRUE(made.error().contains(QStringLiteral("Not a directory"))) << made.error().toStdString();
        EXPECT_EQ(readFile(path(example.file)), QByteArray("mine"));
    }
}

TEST(PrivateFolder, ANamelessFolderIsAFailure)
{
    EXPECT_FALSE(PrivateFolder::make(QString()));
}

} // namespace
} // namespace orvel
