/*
 * Checks what AtomicFile::write does about the folder its file belongs in: a missing one is made,
 * and one that can't be made turns into an error result. The fixture gives each test its own
 * FreshHome.
 */
#include "OrvelShared/foundation/files/AtomicFile.h"
#include "Platform/testing/FileTestSupport.h"
#include "Platform/testing/FreshHome.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

using testing::homePath;
using testing::permissionBits;
using testing::readFile;

class AtomicFileTest : public ::testing::Test {
protected:
    const testing::FreshHome m_home;
};

// A store's first write may come before anything made its folder, as on a
// fresh home.
TEST_F(AtomicFileTest, TheFirstWriteMakesTheMissingFolderForTheUserAlone)
{
    const QString folder = homePath() + QStringLiteral("/data/orvel");
    const AtomicFile file(folder + QStringLiteral("/share_states.json"));

    const Result<void, QString> written = file.write("[]");
    ASSERT_TRUE(written) << written.error().toStdString();
    EXPECT_EQ(readFile(file.path()), QByteArray("[]"));
    // Octal modes: 0600 lets only the owner read and write, and 0700 adds the right to enter,
    // which a folder needs.
    EXPECT_EQ(permissionBits(file.path()), 0600);
    EXPECT_EQ(permissionBits(folder), 0700);
}

TEST_F(AtomicFileTest, AFolderThatCannotBeMadeIsTheWritesFailure)
{
    const QString folder = homePath() + QStringLiteral("/data/orvel");
    // A plain file at the folder's own path makes creating the folder impossible. The last check
    // shows that it was not replaced.
    testing::writeFile(folder, "a file in the way");

    const Result<void, QString> written = AtomicFile(folder + QStringLiteral("/share_states.json")).write("[]");
    ASSERT_FALSE(written);
    EXPECT_TRUE(written.error().contains(folder)) << written.error().toStdString();
    EXPECT_EQ(readFile(folder), QByteArray("a file in the way"));
}

} // namespace
} // namespace orvel
