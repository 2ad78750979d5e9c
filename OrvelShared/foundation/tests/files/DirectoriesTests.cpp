/*
 * Tests how the pictures, library and internal folders are located and which of them get created
 * on request. The fixture works under a test home and asks a real manager, then compares the
 * returned URL or error with what is on disk. The two subclasses at the end check how the default
 * library and the library in use depend on each other. Environment variables and folders are
 * shared state, so a test sets them up before it asks the manager.
 */
#include "OrvelShared/foundation/files/DirectoriesManager.h"
#include "Platform/testing/FileTestSupport.h"
#include "Platform/testing/FreshHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace orvel {
namespace {

using testing::homePath;
using testing::permissionBits;

class Directories : public ::testing::Test {
protected:
    QString pictures() const { return homePath() + QStringLiteral("/Pictures"); }

    // Members are built in order of declaration, so the home is in place before the manager exists
    // and goes away after it.
    const testing::FreshHome m_home;
    DirectoriesManager m_directories;
};

TEST_F(Directories, PicturesFolderIsCreatedButTheLibraryFolderIsNot)
{
    ASSERT_FALSE(QFileInfo::exists(pictures()));

    const DirectoriesService::FolderResult picturesFolder = m_directories.picturesDirectory();
    ASSERT_TRUE(picturesFolder);
    EXPECT_EQ(picturesFolder.value(), QUrl::fromLocalFile(pictures()));
    EXPECT_TRUE(QFileInfo(pictures()).isDir());

    // The first call made the folder. Removing it proves that asking for the library creates the
    // pictures folder again by itself, but leaves the Orvel folder inside it unmade.
    ASSERT_TRUE(QDir(pictures()).removeRecursively());
    const DirectoriesService::FolderResult library = m_directories.orvelUserFilesDefaultDirectory();
    ASSERT_TRUE(library);
    EXPECT_EQ(library.value(), QUrl::fromLocalFile(pictures() + QStringLiteral("/Orvel")));
    EXPECT_TRUE(QFileInfo(pictures()).isDir());
    EXPECT_FALSE(QFileInfo::exists(pictures() + QStringLiteral("/Orvel")));
    // With nothing overridden, the library in use is the default one.
    EXPECT_EQ(m_directories.orvelUserFilesDirectory().value(), library.value());
}

TEST_F(Directories, PicturesFolderComesFromTheEnvironmentFirst)
{
    const QString chosen = homePath() + QStringLiteral("/Bilder");
    // The chosen folder does not exist yet and is not called Pictures, so a result taken from the
    // usual location could not pass.
    qputenv("XDG_PICTURES_DIR", chosen.toUtf8());

    EXPECT_EQ(m_directories.picturesDirectory().value(), QUrl::fromLocalFile(chosen));
    EXPECT_TRUE(QFileInfo(chosen).isDir());
}

TEST_F(Directories, WithoutTheEnvironmentVariableThePicturesFolderIsTheDesktopOne)
{
    qunsetenv("XDG_PICTURES_DIR");
    // Looked up after the variable is unset, so the expected path comes from the desktop settings
    // alone.
    const QString desktopPictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    ASSERT_FALSE(desktopPictures.isEmpty());

    EXPECT_EQ(m_directories.picturesDirectory().value(), QUrl::fromLocalFile(desktopPictures));
    EXPECT_TRUE(QFileInfo(desktopPictures).isDir());
}

TEST_F(Directories, PicturesPathTakenByAFileIsAnErrorForEveryLibraryFolder)
{
    // A plain file holds the name, so no folder can be made there.
    testing::writeFile(pictures(), "not a folder");

    const DirectoriesService::FolderResult picturesFolder = m_directories.picturesDirectory();
    ASSERT_TRUE(picturesFolder.isFailure());
    EXPECT_TRUE(picturesFolder.error().description.contains(pictures())) << picturesFolder.error().description.toStdString();
    // Both library calls hand on the very error of the pictures folder, without rewording it.
    EXPECT_EQ(m_directories.orvelUserFilesDefaultDirectory().error(), picturesFolder.error());
    EXPECT_EQ(m_directories.orvelUserFilesDirectory().error(), picturesFolder.error());
}

// Whichever store writes first at start finds the folder there, and what
// the stores keep stays the user's.
TEST_F(Directories, InternalFolderIsMadeAndKeptOpenToTheUserOnly)
{
    const QString expected = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/orvel");
    // Guards the steps below, which change permissions and delete recursively: they must act
    // inside the test home and not on a real data folder.
    ASSERT_TRUE(expected.startsWith(homePath()));
    ASSERT_FALSE(QFileInfo::exists(expected));

    EXPECT_EQ(m_directories.orvelInternalDirectory().value(), QUrl::fromLocalFile(expected));
    EXPECT_EQ(permissionBits(expected), 0700);

    // Adds read and enter rights for others, turning 0700 into 0705, so the next call meets an
    // existing folder that is too open.
    ASSERT_TRUE(QFile::setPermissions(expected, QFile::permissions(expected) | QFile::ReadOther | QFile::ExeOther));
    EXPECT_TRUE(m_directories.orvelInternalDirectory());
    EXPECT_EQ(permissionBits(expected), 0700) << "a folder left open is closed again";

    // The folder has to go first, because a file cannot take a name that a folder still holds.
    ASSERT_TRUE(QDir(expected).removeRecursively());
    testing::writeFile(expected, "not a folder");
    const DirectoriesService::FolderResult taken = m_directories.orvelInternalDirectory();
    ASSERT_TRUE(taken.isFailure());
    EXPECT_TRUE(taken.error().description.contains(expected)) << taken.error().description.toStdString();
}

class ChosenDefaultLibrary : public DirectoriesManager {
public:
    FolderResult orvelUserFilesDefaultDirectory() const override
    {
        return FolderResult::success(QUrl::fromLocalFile(QStringLiteral("/srv/captures")));
    }
};

class ChosenLibrary : public DirectoriesManager {
public:
    FolderResult orvelUserFilesDirectory() const override
    {
        return FolderResult::success(QUrl::fromLocalFile(QStringLiteral("/srv/mine")));
    }
};

TEST(DirectoriesSubclass, OverridingTheDefaultMovesTheLibraryToo)
{
    const ChosenDefaultLibrary subclass;
    // Calling through the base type shows that the library lookup reaches the overridden default
    // by virtual dispatch.
    const DirectoriesService& service = subclass;

    EXPECT_EQ(service.orvelUserFilesDirectory().value(), QUrl::fromLocalFile(QStringLiteral("/srv/captures")));
}

TEST(DirectoriesSubclass, OverridingTheLibraryKeepsTheDefault)
{
    const ChosenLibrary subclass;
    const DirectoriesService& service = subclass;

    EXPECT_EQ(service.orvelUserFilesDirectory().value(), QUrl::fromLocalFile(QStringLiteral("/srv/mine")));
    // The default does not consult the library override, so it still lies under the pictures
    // folder of the home. No fixture prepares one here, so that folder must resolve to Pictures by
    // itself.
    EXPECT_EQ(service.orvelUserFilesDefaultDirectory().value(),
              QUrl::fromLocalFile(homePath() + QStringLiteral("/Pictures/Orvel")));
}

} // namespace
} // namespace orvel
