/*
 * Follows files dropped onto the library from the drop to the copy in the library folder and the
 * request to share it. Each drop goes through a fixture helper that runs the event loop until the
 * service reports its result, so a test can look at the folder and the share service right
 * afterwards. The service reads a stopped clock, which makes the names of the imported files
 * predictable. The account is signed in before each test, because a signed-out drop is refused.
 */
#include "app/library/DragDropService.h"

#include "app/library/tests/LibraryTestSupport.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace orvel {
namespace {

using testing::LibraryServices;
using testing::entryNames;
using testing::processEventsUntil;

// Drops onto the library with the clock stopped at one moment.
class DroppedFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_outside.isValid());
        m_services.account->setSignedIn(true);
    }

    QUrl outsideFile(const QString& name, const QByteArray& content = "dropped")
    {
        const QString path = m_outside.filePath(name);
        testing::writeFile(path, content);
        return QUrl::fromLocalFile(path);
    }
    // Drops the files and waits for the service to finish with them.
    bool drop(const QList<QUrl>& urls)
    {
        // Stays empty until the completion runs, which keeps a refused drop (false) apart from one
        // still under way.
        std::optional<bool> imported;
        m_service.takeDroppedFiles(urls, [&imported](bool result) { imported = result; });
        EXPECT_TRUE(processEventsUntil([&] { return imported.has_value(); }));
        return imported.value_or(false);
    }
    static QString libraryFile(const QString& name) { return testing::fileIn(LibraryServices::libraryFolder(), name); }

    // Declared before m_service, so the library's services exist before the drop service is built
    // and outlive it.
    LibraryServices m_services;
    QTemporaryDir m_outside;
    DragDropService m_service{[] { return QDateTime(QDate(2024, 12, 30), QTime(14, 5, 9)); }};
};

TEST_F(DroppedFilesTest, ADroppedFileIsCopiedInUnderTheMomentOfTheDropAndShared)
{
    const QUrl notes = outsideFile(QStringLiteral("notes.txt"), "my notes");
    ASSERT_TRUE(drop({notes}));

    const QString imported = libraryFile(QStringLiteral("notes 2024-12-30 at 14.05.09.txt"));
    EXPECT_EQ(entryNames(LibraryServices::libraryFolder()), QStringList{QFileInfo(imported).fileName()});
    EXPECT_EQ(testing::readFile(imported), QByteArrayLiteral("my notes"));
    EXPECT_TRUE(QFile::exists(notes.toLocalFile())) << "the dropped file stays where it was";
    // The age is measured against the real clock, not the stopped one, so the file's date is not
    // the moment written in its name.
    EXPECT_LT(QFileInfo(imported).lastModified().secsTo(QDateTime::currentDateTime()), 60)
        << "listed as the newest item";
    EXPECT_EQ(m_services.shareService->shared(), QList<QUrl>{QUrl::fromLocalFile(imported)});
    EXPECT_EQ(m_services.shareStates->states.value(imported), ShareState::preparingForUploading);

    // The same file again within that second: the name is taken, so the copy gets a free one.
    ASSERT_TRUE(drop({notes}));
    EXPECT_EQ(entryNames(LibraryServices::libraryFolder()).size(), 2);
    EXPECT_EQ(m_services.shareService->shared().size(), 2);
    // The second share must name the new copy, not the first file again.
    EXPECT_NE(m_services.shareService->shared().at(1), m_services.shareService->shared().at(0));
}

TEST_F(DroppedFilesTest, NamesKeepTheLastExtensionAndTheCalendarYear)
{
    // This Monday belongs to week 1 of 2025 in the ISO calendar, so a week-based year in the
    // format would give 2025 instead of 2024. The single-digit hour shows the leading zero: 9
    // becomes 09.
    const QDateTime newYearsEve(QDate(2024, 12, 30), QTime(9, 5, 3));
    EXPECT_EQ(DragDropService::importedFileName(QStringLiteral("a.png"), newYearsEve),
              QStringLiteral("a 2024-12-30 at 09.05.03.png"));
    // The moment goes before the last dot: "backup.tar" is the base and "gz" the extension.
    EXPECT_EQ(DragDropService::importedFileName(QStringLiteral("backup.tar.gz"), newYearsEve),
              QStringLiteral("backup.tar 2024-12-30 at 09.05.03.gz"));
    EXPECT_EQ(DragDropService::importedFileName(QStringLiteral("README"), newYearsEve),
              QStringLiteral("README 2024-12-30 at 09.05.03"));
}

TEST_F(DroppedFilesTest, SomethingThatIsNoFileEndsTheImportThere)
{
    const QUrl first = outsideFile(QStringLiteral("a.png"));
    const QUrl last = outsideFile(QStringLiteral("b.mov"));
    QDir(m_outside.path()).mkdir(QStringLiteral("folder"));
    const QUrl folder = QUrl::fromLocalFile(m_outside.filePath(QStringLiteral("folder")));

    // The result is true because a.png was imported before the folder ended the run; b.mov after
    // it is left out.
    EXPECT_TRUE(drop({first, folder, last}));
    EXPECT_EQ(entryNames(LibraryServices::libraryFolder()), QStringList{QStringLiteral("a 2024-12-30 at 14.05.09.png")});

    // Here the remote address comes first, so nothing is imported and the result is false. The one
    // shared file is still that of the drop before.
    EXPECT_FALSE(drop({QUrl(QStringLiteral("https://example.org/remote.png")), last}));
    EXPECT_EQ(m_services.shareService->shared().size(), 1);
}

TEST_F(DroppedFilesTest, SignedOutTheDropIsRefused)
{
    m_services.account->setSignedIn(false);
    EXPECT_FALSE(drop({outsideFile(QStringLiteral("notes.txt"))}));
    EXPECT_TRUE(entryNames(LibraryServices::libraryFolder()).isEmpty());
    // The refusal comes before the share service is asked for anything.
    EXPECT_TRUE(m_services.shareService->requests().isEmpty());
}

} // namespace
} // namespace orvel
