/*
 * Tests the folder through which files are exchanged, addressed by the name of an app group. The
 * default group maps to a container in the user's data folder with an inbox inside it, and listing
 * reads that inbox. The tests separate two kinds of empty result: an unknown group stays silent,
 * while a missing inbox also prints a line.
 */
#include "OrvelShared/foundation/files/FileStorage.h"
#include "Platform/testing/FileTestSupport.h"
#include "Platform/testing/FreshHome.h"

#include <QDir>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace orvel {
namespace {

using testing::StandardOutputCapture;
using testing::writeFile;

class ExchangeFolder : public ::testing::Test {
protected:
    const testing::FreshHome m_home;
    const QString m_container = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/orvel");
    const QString m_inbox = m_container + QStringLiteral("/inbox");
    const QDateTime m_earlier{QDate(2024, 3, 5), QTime(10, 0)};
};

TEST_F(ExchangeFolder, DefaultGroupHasItsContainerInTheDataFolder)
{
    const FileStorage storage;

    EXPECT_EQ(storage.sharedAppGroup(), QStringLiteral("4QH2TN8RWX.OrvelShared"));
    EXPECT_EQ(storage.sharedStorage(), QUrl::fromLocalFile(m_container));
    EXPECT_EQ(storage.sharedStorageLibrary(), QUrl::fromLocalFile(m_inbox));
}

TEST_F(ExchangeFolder, UnknownGroupHasNothingAndSaysNothing)
{
    // The default inbox holds a file, so an empty list for the other group cannot come from an
    // empty folder.
    writeFile(m_inbox + QStringLiteral("/waiting.png"), "w");
    // The group can be given at construction or changed later, and both ways must behave alike.
    FileStorage named(QStringLiteral("OTHER.group"));
    FileStorage changed;
    changed.setSharedAppGroup(QStringLiteral("OTHER.group"));
    StandardOutputCapture output;

    for (const FileStorage* storage : {&named, &changed}) {
        EXPECT_FALSE(storage->sharedStorage().has_value());
        EXPECT_FALSE(storage->sharedStorageLibrary().has_value());
        EXPECT_TRUE(storage->sharedStorageFilesURLs().isEmpty());
    }
    EXPECT_TRUE(output.text().isEmpty());
}

TEST_F(ExchangeFolder, ListsVisibleFilesNewestFirst)
{
    writeFile(m_inbox + QStringLiteral("/a-older.png"), "1");
    writeFile(m_inbox + QStringLiteral("/b-newest.mov"), "2");
    writeFile(m_inbox + QStringLiteral("/c-middle"), "3");
    // A hidden file still being written, and a folder with its contents, must stay out of the
    // list.
    writeFile(m_inbox + QStringLiteral("/.partial.png.Ab12Cd"), "being written");
    writeFile(m_inbox + QStringLiteral("/folder/inside.png"), "4");
    // Times are set after writing, since writing would renew them. With offsets of 0, 60 and 120
    // seconds the expected order is b, c, a, which neither the names nor the order of writing
    // would give.
    testing::setModificationTime(m_inbox + QStringLiteral("/a-older.png"), m_earlier);
    testing::setModificationTime(m_inbox + QStringLiteral("/c-middle"), m_earlier.addSecs(60));
    testing::setModificationTime(m_inbox + QStringLiteral("/b-newest.mov"), m_earlier.addSecs(120));

    EXPECT_EQ(FileStorage().sharedStorageFilesURLs(),
              (QList<QUrl>{QUrl::fromLocalFile(m_inbox + QStringLiteral("/b-newest.mov")),
                           QUrl::fromLocalFile(m_inbox + QStringLiteral("/c-middle")),
                           QUrl::fromLocalFile(m_inbox + QStringLiteral("/a-older.png"))}));
}

TEST_F(ExchangeFolder, MissingExchangeFolderGivesNothingAndAPrintedLine)
{
    // The container exists but its inbox does not, so the group is known and the listing itself
    // fails.
    ASSERT_TRUE(QDir().mkpath(m_container));
    StandardOutputCapture output;

    EXPECT_TRUE(FileStorage().sharedStorageFilesURLs().isEmpty());
    const QString text = output.text();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Error getting shared storage files = "))) << text.toStdString();
    EXPECT_TRUE(text.contains(m_inbox));
    EXPECT_EQ(text.count(QLatin1Char('\n')), 1);
}

} // namespace
} // namespace orvel
