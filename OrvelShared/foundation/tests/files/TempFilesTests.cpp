/*
 * Exercises TempFilesManager against a real file system: construction of its folder, fresh names,
 * refusal of names that lead elsewhere, moves into the folder, and cleaning. Two fixtures share
 * the work: TempFilesConstruction leaves building the manager to each test, so the disk can be
 * prepared first, while TempFiles starts with a manager already built. Tests put files in place,
 * call the manager, then check the disk and, where it matters, the captured standard output. A
 * capture has to begin before the call whose messages it checks.
 */
#include "OrvelShared/foundation/files/TempFilesManager.h"
#include "Platform/testing/FileTestSupport.h"
#include "Platform/testing/FreshHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvel {
namespace {

using testing::folderEntries;
using testing::permissionBits;
using testing::readFile;
using testing::StandardOutputCapture;
using testing::writeFile;

// Has no anchors of its own, so tests wrap it in ^ and $; otherwise a name with extra text around
// a UUID would match too. Lower-case hex digits don't match.
const QString uuidPattern = QStringLiteral("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");

QString expectedTemporaryFolder()
{
    // Worked out on each call instead of kept in a constant, so the answer follows the home in
    // force at that moment.
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/orvel/OrvelTemp");
}

// A file that can't be removed while this lives: marked immutable when the
// tests run as root, otherwise inside a folder without write permission.
class UndeletableFile {
public:
    explicit UndeletableFile(const QString& folder) : m_folder(folder)
    {
        // The file has to exist before locking: the flag is set on an open file, and a folder
        // without write permission takes no new entries.
        writeFile(filePath(), "locked");
        // Removing a file needs write permission on its folder, not on the file itself. Root
        // passes such permission checks, so only the immutable flag stops it.
        if (::geteuid() == 0)
            m_locked = setImmutable(true);
        else
            m_locked = QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::ExeOwner);
    }

    ~UndeletableFile()
    {
        // Undoes the same kind of lock the constructor chose; left in place, it would also block
        // any later removal of the folder.
        if (::geteuid() == 0)
            setImmutable(false);
        else
            QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // A copy's destructor would unlock the file while the original still reports it as locked.
    UndeletableFile(const UndeletableFile&) = delete;
    UndeletableFile& operator=(const UndeletableFile&) = delete;

    bool isLocked() const { return m_locked; }
    QString filePath() const { return m_folder + QStringLiteral("/locked.txt"); }

private:
    // Returns false if the file can't be opened or the file system refuses either flag request,
    // which lets a test skip instead of fail.
    bool setImmutable(bool immutable) const
    {
        const int descriptor = ::open(QFile::encodeName(filePath()).constData(), O_RDONLY);
        if (descriptor < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
        // Changes one bit and keeps the rest: flags 0x80000 become 0x80010 when locking and
        // 0x80000 again when unlocking.
        flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        // The && keeps flags from being written back when reading them failed, since they would
        // then rest on the initial 0 and not on the file's own.
        done = done && ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(descriptor);
        return done;
    }

    QString m_folder;
    bool m_locked = false;
};

class TempFilesConstruction : public ::testing::Test {
protected:
    const testing::FreshHome m_home;
};

// Edited images wait there to be shared or dragged out: nobody else may look in.
TEST_F(TempFilesConstruction, CreatesTheFolderInTheCacheOpenToTheUserOnly)
{
    // Without this check, a folder left from earlier would let the test pass though the
    // constructor created nothing.
    ASSERT_FALSE(QFileInfo::exists(expectedTemporaryFolder()));
    {
        const TempFilesManager manager;
        EXPECT_EQ(manager.temporaryFolderURL(), QUrl::fromLocalFile(expectedTemporaryFolder()));
    }
    EXPECT_TRUE(QFileInfo(expectedTemporaryFolder()).isDir());
    EXPECT_EQ(permissionBits(expectedTemporaryFolder()), 0700);

    // Adds group read and enter, turning 0700 into 0750, so the next manager meets an existing
    // folder that is too open.
    ASSERT_TRUE(QFile::setPermissions(expectedTemporaryFolder(),
                                      QFile::permissions(expectedTemporaryFolder()) | QFile::ReadGroup | QFile::ExeGroup));
    const TempFilesManager later;
    EXPECT_EQ(permissionBits(expectedTemporaryFolder()), 0700) << "a folder left open is closed again";
}

TEST_F(TempFilesConstruction, LeavesAnExistingItemOfThatNameAlone)
{
    writeFile(expectedTemporaryFolder(), "a file in the way");
    // Starts before the manager is built because the message is expected from the constructor.
    StandardOutputCapture output;
    const TempFilesManager manager;

    EXPECT_TRUE(QFileInfo(expectedTemporaryFolder()).isFile());
    EXPECT_EQ(readFile(expectedTemporaryFolder()), QByteArray("a file in the way"));
    EXPECT_TRUE(output.text().contains(expectedTemporaryFolder())) << "the reason is told";
}

class TempFiles : public ::testing::Test {
protected:
    QString folder() const { return m_manager.temporaryFolderURL().toLocalFile(); }

    // Members are built in declaration order, so the fresh home is in place before the manager's
    // constructor settles on its folder. Swapping the two would break that.
    const testing::FreshHome m_home;
    TempFilesManager m_manager;
};

TEST_F(TempFiles, NamesAreFreshUpperCaseUUIDs)
{
    const QRegularExpression plain(QStringLiteral("^%1$").arg(uuidPattern));
    const QString first = m_manager.temporaryFileName();
    const QString second = m_manager.temporaryFileName();

    EXPECT_TRUE(plain.match(first).hasMatch()) << first.toStdString();
    EXPECT_NE(first, second);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^%1\\.png$").arg(uuidPattern))
                    .match(m_manager.temporaryFileName(QStringLiteral("png")))
                    .hasMatch());
}

TEST_F(TempFiles, URLWithSuffixIsAFreshNameDirectlyInsideTheFolder)
{
    const std::optional<QUrl> url = m_manager.temporaryURLWithSuffix(QStringLiteral("mp4"));

    ASSERT_TRUE(url.has_value());
    const QFileInfo file(url->toLocalFile());
    EXPECT_EQ(file.absolutePath(), folder());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^%1\\.mp4$").arg(uuidPattern)).match(file.fileName()).hasMatch());
    EXPECT_NE(m_manager.temporaryURLWithSuffix(QStringLiteral("mp4")), url);
    // Asking for a URL only hands out a name; creating the file is left to the caller.
    EXPECT_FALSE(file.exists());
}

TEST_F(TempFiles, URLForAPlainFileNameIsInsideTheFolder)
{
    EXPECT_EQ(m_manager.temporaryURLForFileName(QStringLiteral("edited shot.png")),
              QUrl::fromLocalFile(folder() + QStringLiteral("/edited shot.png")));
    // Dots within a longer name are harmless, so a check that refused every name containing ".."
    // would fail here.
    EXPECT_EQ(m_manager.temporaryURLForFileName(QStringLiteral("..hidden..")),
              QUrl::fromLocalFile(folder() + QStringLiteral("/..hidden..")));
}

TEST_F(TempFiles, NamesThatWouldLeaveTheFolderAreRefused)
{
    // The empty name and "." would mean the folder itself, and "a/../../b" resolves to "../b".
    // "sub/shot.png" stays inside but is refused too, as only direct children are allowed.
    for (const char* name : {"", ".", "..", "../escape.png", "sub/shot.png", "/etc/passwd", "a/../../b"})
        EXPECT_FALSE(m_manager.temporaryURLForFileName(QString::fromUtf8(name)).has_value()) << name;
    // The suffix is checked as well: after a UUID, "png/../../../escape" steps back out of the
    // "UUID.png" part, then OrvelTemp, then orvel, ending beside orvel.
    EXPECT_FALSE(m_manager.temporaryURLWithSuffix(QStringLiteral("png/../../../escape")).has_value());
    EXPECT_EQ(folderEntries(QFileInfo(folder()).absolutePath()), QStringList{QStringLiteral("OrvelTemp")});
}

TEST_F(TempFiles, MovingAFileOrFolderPutsItInsideUnderItsName)
{
    const QString outside = testing::homePath() + QStringLiteral("/work");
    writeFile(outside + QStringLiteral("/drag.png"), "picture");
    writeFile(outside + QStringLiteral("/bundle/inner/part.txt"), "part");

    ASSERT_TRUE(m_manager.moveToTemporaryFolder(QUrl::fromLocalFile(outside + QStringLiteral("/drag.png"))));
    ASSERT_TRUE(m_manager.moveToTemporaryFolder(QUrl::fromLocalFile(outside + QStringLiteral("/bundle"))));

    EXPECT_EQ(readFile(m_manager.temporaryURLForFileName(QStringLiteral("drag.png"))->toLocalFile()), QByteArray("picture"));
    EXPECT_EQ(readFile(folder() + QStringLiteral("/bundle/inner/part.txt")), QByteArray("part"));
    // An empty source folder shows that the items were moved, not copied.
    EXPECT_TRUE(folderEntries(outside).isEmpty());
}

TEST_F(TempFiles, MovingOntoAnExistingNameFailsAndKeepsBothFiles)
{
    const QString outside = testing::homePath() + QStringLiteral("/work/shot.png");
    // The two contents differ so that an overwrite in either direction would show.
    writeFile(outside, "new");
    writeFile(folder() + QStringLiteral("/shot.png"), "old");

    const Result<void, FileSystemError> moved = m_manager.moveToTemporaryFolder(QUrl::fromLocalFile(outside));

    ASSERT_TRUE(moved.isFailure());
    EXPECT_FALSE(moved.error().description.isEmpty());
    EXPECT_EQ(readFile(outside), QByteArray("new"));
    EXPECT_EQ(readFile(folder() + QStringLiteral("/shot.png")), QByteArray("old"));
}

TEST_F(TempFiles, MovingAMissingItemFails)
{
    EXPECT_TRUE(m_manager.moveToTemporaryFolder(QUrl::fromLocalFile(testing::homePath() + QStringLiteral("/gone.png"))).isFailure());
    // A failed move must not leave an empty or partial item behind.
    EXPECT_TRUE(folderEntries(folder()).isEmpty());
}

// A rename can't cross file systems, so this move has to copy the data and then delete the source,
// for single files and whole trees alike.
TEST_F(TempFiles, MovingFromAnotherFileSystemCopiesThenRemovesTheSource)
{
    QTemporaryDir otherFileSystem(QStringLiteral("/dev/shm/orvel-move.XXXXXX"));
    struct stat sourceStatus;
    struct stat targetStatus;
    // The order matters: the st_dev fields are only filled once both stat calls succeed, and ||
    // stops before comparing them otherwise. Equal devices would mean a plain rename is enough,
    // leaving the copying untested.
    if (!otherFileSystem.isValid() || ::stat(QFile::encodeName(otherFileSystem.path()).constData(), &sourceStatus) != 0
        || ::stat(QFile::encodeName(folder()).constData(), &targetStatus) != 0 || sourceStatus.st_dev == targetStatus.st_dev)
        GTEST_SKIP() << "no second file system to move from";
    writeFile(otherFileSystem.path() + QStringLiteral("/clip.mp4"), QByteArray(300000, 'm'));
    // Qt's folder listings omit dot files unless asked for them, so a recursive copy could easily
    // lose this one.
    writeFile(otherFileSystem.path() + QStringLiteral("/frames/.index"), "hidden");
    writeFile(otherFileSystem.path() + QStringLiteral("/frames/deep/1.png"), "one");

    ASSERT_TRUE(m_manager.moveToTemporaryFolder(QUrl::fromLocalFile(otherFileSystem.path() + QStringLiteral("/clip.mp4"))));
    ASSERT_TRUE(m_manager.moveToTemporaryFolder(QUrl::fromLocalFile(otherFileSystem.path() + QStringLiteral("/frames"))));

    EXPECT_EQ(readFile(folder() + QStringLiteral("/clip.mp4")), QByteArray(300000, 'm'));
    EXPECT_EQ(readFile(folder() + QStringLiteral("/frames/.index")), QByteArray("hidden"));
    EXPECT_EQ(readFile(folder() + QStringLiteral("/frames/deep/1.png")), QByteArray("one"));
    EXPECT_TRUE(folderEntries(otherFileSystem.path()).isEmpty());
    // The exact list also rules out leftovers from copying under another name.
    EXPECT_EQ(folderEntries(folder()), (QStringList{QStringLiteral("clip.mp4"), QStringLiteral("frames")}));
}

TEST_F(TempFiles, CleaningEmptiesTheFolderAndKeepsIt)
{
    writeFile(folder() + QStringLiteral("/a.png"), "a");
    writeFile(folder() + QStringLiteral("/.hidden"), "h");
    writeFile(folder() + QStringLiteral("/nested/deeper/b.mov"), "b");
    StandardOutputCapture output;

    m_manager.cleanTemporaryFolder();

    EXPECT_TRUE(QFileInfo(folder()).isDir());
    EXPECT_TRUE(folderEntries(folder()).isEmpty());
    EXPECT_TRUE(output.text().isEmpty());
}

TEST_F(TempFiles, CleaningReportsAnItemItCannotRemoveAndRemovesTheRest)
{
    // These names sort before and after "locked", so cleaning in either name order that stopped at
    // the first failure would leave one of them behind.
    writeFile(folder() + QStringLiteral("/a.png"), "a");
    writeFile(folder() + QStringLiteral("/z/b.png"), "b");
    const UndeletableFile locked(folder() + QStringLiteral("/locked"));
    if (!locked.isLocked())
        GTEST_SKIP() << "this file system can't keep a file from being removed";
    StandardOutputCapture output;

    m_manager.cleanTemporaryFolder();

    // Empty parts are skipped because a closing newline would otherwise count as a second line:
    // "message\n" splits into the message and an empty string.
    const QStringList lines = output.text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1) << output.text().toStdString();
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("Can't delete file in temporary folder. ")));
    EXPECT_TRUE(lines.first().contains(QStringLiteral("locked")));
    // The folder "locked" stays because it still holds the file that can't be removed.
    EXPECT_EQ(folderEntries(folder()), QStringList{QStringLiteral("locked")});
    EXPECT_TRUE(QFileInfo::exists(locked.filePath()));
}

TEST_F(TempFiles, CleaningAFolderRemovedByHandDoesNothing)
{
    ASSERT_TRUE(QDir(folder()).removeRecursively());
    StandardOutputCapture output;

    m_manager.cleanTemporaryFolder();

    // Cleaning must not bring the folder back, and a missing folder is not reported as an error.
    EXPECT_FALSE(QFileInfo::exists(folder()));
    EXPECT_TRUE(output.text().isEmpty());
}

} // namespace
} // namespace orvel
