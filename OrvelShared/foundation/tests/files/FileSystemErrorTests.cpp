/*
 * Tests how system errors become a kind, a text for the user and a fuller text for the log. The
 * first part feeds error numbers in directly. The second mounts a small file system, fills it or
 * makes it read-only, and checks that real writes, copies and moves end in the same kinds and
 * texts. It also checks that a failed transfer leaves no partial file behind and keeps the source.
 */
#include "OrvelShared/foundation/files/FileSystemError.h"
#include "OrvelShared/foundation/files/FileTransfer.h"
#include "Platform/testing/FileTestSupport.h"
#include "Platform/testing/SmallFileSystem.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>

namespace orvel {
namespace {

using Kind = FileSystemError::Kind;

// One row of the table below. The name becomes part of the test's name, so it must be unique and
// made of letters and digits.
struct ErrnoCase {
    const char* name;
    int errorNumber;
    Kind kind;
    const char* shown;
};

class FileSystemErrorFromErrno : public ::testing::TestWithParam<ErrnoCase> {};

TEST_P(FileSystemErrorFromErrno, NamesTheKindInPlainWordsAndKeepsTheReasonForTheLog)
{
    const ErrnoCase& test = GetParam();
    // The given text comes first, then a colon and the reason: ENOSPC is shown as this text
    // followed by "The disk is full".
    const FileSystemError error = FileSystemError::fromErrno(test.errorNumber, QStringLiteral("Can't write \"/a/b.png\""));

    EXPECT_EQ(error.kind, test.kind);
    EXPECT_EQ(error.localizedDescription(), QString::fromUtf8(test.shown));
    // The log text has the same beginning, but its reason is checked loosely, since the wording
    // comes from the system.
    EXPECT_TRUE(error.description.startsWith(QStringLiteral("Can't write \"/a/b.png\": "))) << error.description.toStdString();
    EXPECT_FALSE(error.description.contains(QStringLiteral("Unknown error"))) << error.description.toStdString();
}

// Several numbers can share a kind: a used-up quota reads as a full disk, and EACCES and EPERM
// both as missing permission. Kinds without a wording of their own show the system's text, and 0,
// which names no error, gets a sentence saying so.
INSTANTIATE_TEST_SUITE_P(
    Errors, FileSystemErrorFromErrno,
    ::testing::Values(ErrnoCase{"noSpace", ENOSPC, Kind::diskFull, "Can't write \"/a/b.png\": The disk is full"},
                      ErrnoCase{"quota", EDQUOT, Kind::diskFull, "Can't write \"/a/b.png\": The disk is full"},
                      ErrnoCase{"readOnly", EROFS, Kind::readOnly, "Can't write \"/a/b.png\": The disk is read-only"},
                      ErrnoCase{"access", EACCES, Kind::permissionDenied,
                                "Can't write \"/a/b.png\": You don't have permission to do this"},
                      ErrnoCase{"permission", EPERM, Kind::permissionDenied,
                                "Can't write \"/a/b.png\": You don't have permission to do this"},
                      ErrnoCase{"missing", ENOENT, Kind::other, "Can't write \"/a/b.png\": No such file or directory"},
                      ErrnoCase{"none", 0, Kind::other, "Can't write \"/a/b.png\": The system gave no reason"}),
    [](const ::testing::TestParamInfo<ErrnoCase>& info) { return info.param.name; });

// A whole description, as a caller wrote it before kinds were known, shows
// as it is.
TEST(FileSystemErrorDescription, AGivenDescriptionIsShownAsItIs)
{
    // No error number is involved here, so no reason is appended.
    EXPECT_EQ(FileSystemError{QStringLiteral("The library's disk is gone")}.localizedDescription(),
              QStringLiteral("The library's disk is gone"));
}

class FileSystemErrorOnARealDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Mounting can be refused on the machine at hand. Skipping in SetUp also keeps the test
        // body from running, so no test there has to check the mount itself.
        if (!m_disk.isMounted())
            GTEST_SKIP() << m_disk.refusal().toStdString();
        testing::writeFile(m_source, QByteArray(64 * 1024, 's'));
    }

    const QString m_folder = testing::homePath() + QStringLiteral("/small-disk");
    const QString m_source = testing::homePath() + QStringLiteral("/movie.mp4");
    // Declared after the folder path because its initializer uses that path.
    const testing::SmallFileSystem m_disk{m_folder, 256};
};

// What a file reports after the disk filled up mid-write, and what a copy
// onto that disk reports, both read as a full disk.
TEST_F(FileSystemErrorOnARealDisk, AFullDiskReadsAsFullFromAFileAndFromACopy)
{
    // Leaves the file called filler on the disk, which is why the later listings expect exactly
    // that entry.
    m_disk.fill();

    QFile file(m_folder + QStringLiteral("/capture.png"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The result is not checked, because QFile may just buffer these bytes. The full disk shows
    // when flush hands them to the system.
    file.write(QByteArray(8192, 'c'));
    EXPECT_FALSE(file.flush());
    // Taken before the file is closed, while it still holds the error of the failed flush.
    const FileSystemError fromFile = FileSystemError::fromFile(file, QStringLiteral("Can't save the capture"));
    EXPECT_EQ(fromFile.kind, Kind::diskFull) << fromFile.description.toStdString();
    EXPECT_EQ(fromFile.localizedDescription(), QStringLiteral("Can't save the capture: The disk is full"));
    file.close();
    // Opening created an entry on the full disk. It has to go, or the listing at the end would
    // show it beside filler.
    QFile::remove(file.fileName());

    const Result<void, FileSystemError> copied = FileTransfer::copyFile(m_source, m_folder + QStringLiteral("/movie.mp4"));
    ASSERT_TRUE(copied.isFailure());
    EXPECT_EQ(copied.error().kind, Kind::diskFull) << copied.error().description.toStdString();
    EXPECT_TRUE(copied.error().localizedDescription().endsWith(QStringLiteral(": The disk is full")));
    EXPECT_EQ(testing::folderEntries(m_folder), QStringList{QStringLiteral("filler")});
}

TEST_F(FileSystemErrorOnARealDisk, AReadOnlyDiskReadsAsReadOnly)
{
    m_disk.makeReadOnly();

    QFile file(m_folder + QStringLiteral("/capture.png"));
    ASSERT_FALSE(file.open(QIODevice::WriteOnly));
    EXPECT_EQ(FileSystemError::fromFile(file, QStringLiteral("Can't save the capture")).localizedDescription(),
              QStringLiteral("Can't save the capture: The disk is read-only"));

    // Source and destination lie on different file systems, so a plain rename cannot do the move.
    // The source must outlive the failure.
    const Result<void, FileSystemError> moved = FileTransfer::moveItem(m_source, m_folder + QStringLiteral("/movie.mp4"));
    ASSERT_TRUE(moved.isFailure());
    EXPECT_EQ(moved.error().kind, Kind::readOnly) << moved.error().description.toStdString();
    EXPECT_TRUE(QFile::exists(m_source));
}

// A move onto a full disk of another file system copies under a hidden name
// first; what the user reads names the capture they know, never that hidden
// file, whether the disk refuses a write on the way or the last flush.
TEST_F(FileSystemErrorOnARealDisk, AMoveOntoAFullDiskNamesTheCaptureNotItsHiddenCopy)
{
    m_disk.fill();
    const QString folder = testing::homePath() + QStringLiteral("/Recording");
    testing::writeFile(folder + QStringLiteral("/clip.mp4"), QByteArray(100, 'c'));
    // The two pictures differ in size to fail at different points: 100 bytes fit in a buffer until
    // the last flush, 64 KiB do not. For the folder, the error has to name the file inside it that
    // could not be written.
    const struct {
        const char* what;
        QString source;
        QByteArray contents;
        QString destination;
        QString named;
    } cases[] = {
        {"a small picture, refused by the last flush", testing::homePath() + QStringLiteral("/Screen Shot 1.png"),
         QByteArray(100, 's'), m_folder + QStringLiteral("/Screen Shot 1.png"), m_folder + QStringLiteral("/Screen Shot 1.png")},
        {"a large picture, refused on the way", testing::homePath() + QStringLiteral("/Screen Shot 2.png"),
         QByteArray(64 * 1024, 'l'), m_folder + QStringLiteral("/Screen Shot 2.png"), m_folder + QStringLiteral("/Screen Shot 2.png")},
        {"a folder", folder, {}, m_folder + QStringLiteral("/Recording"), m_folder + QStringLiteral("/Recording/clip.mp4")},
    };
    for (const auto& move : cases) {
        SCOPED_TRACE(move.what);
        // The folder case has no contents of its own, as its clip was written above.
        if (!move.contents.isEmpty())
            testing::writeFile(move.source, move.contents);

        const Result<void, FileSystemError> moved = FileTransfer::moveItem(move.source, move.destination);

        ASSERT_TRUE(moved.isFailure());
        const QString shown = moved.error().localizedDescription();
        // Built from the final path, so any trace of the temporary name in the message breaks the
        // equality.
        EXPECT_EQ(shown, QStringLiteral("Can't write \"%1\": The disk is full").arg(move.named)) << shown.toStdString();
        EXPECT_EQ(testing::folderEntries(m_folder), QStringList{QStringLiteral("filler")});
        EXPECT_TRUE(QFile::exists(move.source));
    }
}

} // namespace
} // namespace orvel
