#include "app/library/SharedFilesHandler.h"

#include "app/library/tests/LibraryTestSupport.h"

#include "OrvelShared/foundation/files/FileTransfer.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

#include <stdio.h>

namespace orvel {
namespace {

using testing::LibraryServices;
using testing::entryNames;
using testing::processEventsUntil;

// The real exchange folder, counting how often the intake lists it, and
// how often it was not there to be listed.
class CountingFileStorage final : public FileStorage {
public:
    QList<QUrl> sharedStorageFilesURLs() const override
    {
        ++listings;
        if (!QFileInfo(sharedStorageLibrary()->toLocalFile()).isDir())
            ++listingsOfAMissingFolder;
        return FileStorage::sharedStorageFilesURLs();
    }
    mutable std::atomic_int listings = 0;
    mutable std::atomic_int listingsOfAMissingFolder = 0;
};

class SharedFilesIntakeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ServiceContainer::shared().registerInstance<FileStorageService>(QStringLiteral("fileStorageService"), m_storage);
        ASSERT_TRUE(m_outside.isValid());
    }

    // Drops the file into the exchange folder the way the share intake does:
    // written under a hidden name, then renamed into place.
    void share(const QString& name)
    {
        const QString source = m_outside.filePath(name);
        testing::writeFile(source, name.toUtf8());
        QDir().mkpath(m_inbox);
        ASSERT_TRUE(FileTransfer::copyFile(source, testing::fileIn(m_inbox, name)));
    }

    bool libraryHolds(const QStringList& names) const
    {
        return processEventsUntil([&] { return entryNames(LibraryServices::libraryFolder()) == names; });
    }

    LibraryServices m_services;
    std::shared_ptr<CountingFileStorage> m_storage = std::make_shared<CountingFileStorage>();
    const QString m_inbox = m_storage->sharedStorageLibrary()->toLocalFile();
    QTemporaryDir m_outside;
};

TEST_F(SharedFilesIntakeTest, FilesLeftWhileOrvelWasNotRunningAreTakenInAtLaunch)
{
    share(QStringLiteral("left.png"));
    share(QStringLiteral("over.txt"));
    SharedFilesHandler handler;

    handler.importPendingFiles();

    ASSERT_TRUE(libraryHolds({QStringLiteral("left.png"), QStringLiteral("over.txt")}));
    EXPECT_TRUE(processEventsUntil([&] { return entryNames(m_inbox).isEmpty(); }));
    EXPECT_EQ(testing::readFile(testing::fileIn(LibraryServices::libraryFolder(), QStringLiteral("left.png"))), "left.png");
}

TEST_F(SharedFilesIntakeTest, AFirstStartTakesInWhatWaitsOnlyOnceItHasMadeTheExchangeFolder)
{
    QDir(m_inbox).removeRecursively();
    SharedFilesHandler handler;

    handler.startWatching();

    ASSERT_TRUE(processEventsUntil([&] { return m_storage->listings > 0; }));
    EXPECT_TRUE(QFileInfo(m_inbox).isDir());
    EXPECT_EQ(m_storage->listingsOfAMissingFolder, 0);
}

TEST_F(SharedFilesIntakeTest, FilesDroppedIntoTheWatchedExchangeFolderMoveToTheLibrary)
{
    SharedFilesHandler handler;
    handler.startWatching();
    ASSERT_TRUE(QFileInfo(m_inbox).isDir());

    for (const QString& name : {QStringLiteral("a.png"), QStringLiteral("b.mp4"), QStringLiteral("c.gif")})
        share(name);

    ASSERT_TRUE(libraryHolds({QStringLiteral("a.png"), QStringLiteral("b.mp4"), QStringLiteral("c.gif")}));
    EXPECT_TRUE(processEventsUntil([&] { return entryNames(m_inbox).isEmpty(); }));
}

// The exchange folder renamed away and back, or removed, while it is
// watched: what is shared into the folder at its path afterwards still
// reaches the library, without a new start.
TEST_F(SharedFilesIntakeTest, AnExchangeFolderRenamedAwayOrRemovedIsWatchedAgain)
{
    const QString aside = m_inbox + QStringLiteral(".aside");
    const struct {
        const char* what;
        std::function<void()> take;
    } cases[] = {
        {"renamed away and back",
         [&] {
             ASSERT_EQ(::rename(QFile::encodeName(m_inbox).constData(), QFile::encodeName(aside).constData()), 0);
             // Over the empty folder the handler may have made meanwhile.
             ASSERT_EQ(::rename(QFile::encodeName(aside).constData(), QFile::encodeName(m_inbox).constData()), 0);
         }},
        {"removed", [&] { ASSERT_TRUE(QDir(m_inbox).removeRecursively()); }},
    };
    SharedFilesHandler handler;
    handler.startWatching();
    QStringList taken;
    int sharedFile = 0;
    for (const auto& away : cases) {
        SCOPED_TRACE(away.what);
        ASSERT_TRUE(QFileInfo(m_inbox).isDir());
        away.take();

        // The share's intake makes the folder when it is missing, as a share does.
        const QString name = QStringLiteral("late %1.png").arg(++sharedFile);
        ASSERT_TRUE(processEventsUntil([&] { return QFileInfo(m_inbox).isDir(); }));
        share(name);
        taken.append(name);
        ASSERT_TRUE(libraryHolds(taken));
    }
}

TEST_F(SharedFilesIntakeTest, AFileThatCantBeTakenInWaitsForTheNextIntakeAndItsRemovalStartsNone)
{
    // A file stands where the library folder should be.
    testing::writeFile(LibraryServices::libraryFolder(), "in the way");
    SharedFilesHandler handler;
    handler.startWatching();
    share(QStringLiteral("kept.png"));
    ASSERT_TRUE(processEventsUntil([&] { return m_storage->listings > 0; }));
    testing::processEventsFor(std::chrono::milliseconds(300));
    EXPECT_EQ(entryNames(m_inbox), QStringList({QStringLiteral("kept.png")}));

    const int listings = m_storage->listings;
    share(QStringLiteral("other.png"));
    ASSERT_TRUE(processEventsUntil([&] { return m_storage->listings > listings; }));
    testing::processEventsFor(std::chrono::milliseconds(300));
    const int afterAddition = m_storage->listings;
    ASSERT_TRUE(QFile::remove(testing::fileIn(m_inbox, QStringLiteral("other.png"))));
    testing::processEventsFor(std::chrono::milliseconds(300));
    EXPECT_EQ(m_storage->listings, afterAddition);

    QFile::remove(LibraryServices::libraryFolder());
    handler.importPendingFiles();
    EXPECT_TRUE(libraryHolds({QStringLiteral("kept.png")}));
}

} // namespace
} // namespace orvel
