#include "Platform/core/FileReplacement.h"
#include "Platform/testing/FileTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

using namespace orvel;
using namespace orvel::testing;

namespace {

struct stat statusOf(const QString& path)
{
    struct stat status {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString() << ": " << std::strerror(errno);
    return status;
}

void setMode(const QString& path, mode_t mode)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}

// A device node of the zero device where the test may make one (as the
// superuser); a pipe, which no write must replace either, where it may not.
void makeDeviceOrPipe(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    if (::mknod(encoded.constData(), S_IFCHR | 0666, makedev(1, 5)) != 0) {
        ASSERT_EQ(::mkfifo(encoded.constData(), 0600), 0) << std::strerror(errno);
    }
}

class FileReplacementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        ASSERT_TRUE(QDir().mkpath(storeFolder()));
        ASSERT_TRUE(QDir().mkpath(usersFolder()));
        setMode(usersFolder(), 0755);
    }

    QString path(const QString& relative) const { return m_root.filePath(relative); }
    QString storeFolder() const { return path(QStringLiteral("config/orvel")); }
    QString store() const { return path(QStringLiteral("config/orvel/settings.json")); }
    // A folder of the user's that Orvel did not make, as ~/dotfiles or /dev.
    QString usersFolder() const { return path(QStringLiteral("dotfiles")); }
    QString usersItem() const { return path(QStringLiteral("dotfiles/settings.json")); }

    QTemporaryDir m_root;
};

} // namespace

// A dotfiles setup: the link stays, the user's file behind it takes the
// content and keeps its mode, and the user's folder is left as it was.
TEST_F(FileReplacementTest, ALinkToTheUsersFileWritesThatFileAndLeavesItsFolderAsItWas)
{
    struct Case {
        const char* name;
        QString target;
    };
    for (const Case& example : {Case{"absolute link", usersItem()}, Case{"relative link", QStringLiteral("../../dotfiles/settings.json")}}) {
        SCOPED_TRACE(example.name);
        QFile::remove(store());
        writeFile(usersItem(), "{}");
        setMode(usersItem(), 0644);
        ASSERT_TRUE(QFile::link(example.target, store()));

        const Result<void, QString> written = replaceFileContents(store(), "{\"a\": 1}");

        ASSERT_TRUE(written) << written.error().toStdString();
        EXPECT_TRUE(QFileInfo(store()).isSymLink());
        EXPECT_EQ(readFile(usersItem()), QByteArray("{\"a\": 1}"));
        EXPECT_EQ(permissionBits(usersItem()), 0644);
        EXPECT_EQ(permissionBits(usersFolder()), 0755);
        EXPECT_EQ(folderEntries(usersFolder()), QStringList{QStringLiteral("settings.json")});
        EXPECT_EQ(folderEntries(storeFolder()), QStringList{QStringLiteral("settings.json")});
    }
}

// Whatever a link leads to that is no regular file stays what it is, in a
// folder that keeps its mode, and the write says why it did not happen.
TEST_F(FileReplacementTest, ALinkToAnythingButARegularFileLeavesItAndItsFolderAlone)
{
    struct Case {
        const char* name;
        void (*make)(const QString& path);
        const char* said;
    };
    const Case cases[] = {
        {"device", &makeDeviceOrPipe, "not a file"},
        {"pipe", [](const QString& path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); }, "pipe"},
        {"folder", [](const QString& path) { ASSERT_TRUE(QDir().mkdir(path)); }, "folder"},
        {"nothing", [](const QString&) {}, "No such file"},
        {"another link",
         [](const QString& path) {
             writeFile(path + QStringLiteral(".real"), "{}");
             ASSERT_TRUE(QFile::link(path + QStringLiteral(".real"), path));
         },
         "link"},
    };
    for (const Case& example : cases) {
        SCOPED_TRACE(example.name);
        QFile::remove(store());
        QDir(usersFolder()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(usersFolder()));
        setMode(usersFolder(), 0755);
        example.make(usersItem());
        const QStringList entriesBefore = folderEntries(usersFolder());
        const struct stat before = entriesBefore.isEmpty() ? (struct stat){} : statusOf(usersItem());
        ASSERT_TRUE(QFile::link(usersItem(), store()));

        const Result<void, QString> written = replaceFileContents(store(), "{}");

        ASSERT_FALSE(written);
        EXPECT_TRUE(written.error().contains(store()) && written.error().contains(QString::fromLatin1(example.said)))
            << written.error().toStdString();
        EXPECT_EQ(folderEntries(usersFolder()), entriesBefore);
        EXPECT_EQ(permissionBits(usersFolder()), 0755);
        if (!entriesBefore.isEmpty()) {
            const struct stat after = statusOf(usersItem());
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_mode, before.st_mode);
        }
        EXPECT_TRUE(QFileInfo(store()).isSymLink());
    }
}

// A pipe or a folder in the store's own place is no store to replace.
TEST_F(FileReplacementTest, AnythingButARegularFileInTheStoresPlaceStays)
{
    struct Case {
        const char* name;
        mode_t type;
    };
    for (const Case& example : {Case{"pipe", S_IFIFO}, Case{"folder", S_IFDIR}}) {
        SCOPED_TRACE(example.name);
        QDir(store()).removeRecursively();
        QFile::remove(store());
        if (example.type == S_IFIFO)
            ASSERT_EQ(::mkfifo(QFile::encodeName(store()).constData(), 0600), 0);
        else
            ASSERT_TRUE(QDir().mkdir(store()));

        EXPECT_FALSE(replaceFileContents(store(), "{}"));

        EXPECT_EQ(statusOf(store()).st_mode & S_IFMT, example.type);
        EXPECT_EQ(folderEntries(storeFolder()), QStringList{QStringLiteral("settings.json")});
    }
}

// The store's file and a link to a device (or a pipe) in a folder of the
// user's trade places again and again while the store is written: what is
// replaced is looked at in the step that replaces it, so the device stays a
// device and its folder keeps its mode, however the two fall.
TEST_F(FileReplacementTest, ADeviceLinkSwappedInWhileWritingIsNeverReplaced)
{
    const QString device = path(QStringLiteral("dotfiles/zero"));
    makeDeviceOrPipe(device);
    const struct stat deviceBefore = statusOf(device);
    const QString decoy = path(QStringLiteral("config/orvel/decoy"));
    ASSERT_TRUE(QFile::link(device, decoy));
    writeFile(store(), "{}");

    std::atomic<bool> writing = true;
    std::atomic<int> exchanges = 0;
    std::thread swapper([&] {
        const QByteArray storePath = QFile::encodeName(store());
        const QByteArray decoyPath = QFile::encodeName(decoy);
        while (writing) {
            if (::renameat2(AT_FDCWD, storePath.constData(), AT_FDCWD, decoyPath.constData(), RENAME_EXCHANGE) == 0)
                ++exchanges;
        }
    });
    int succeeded = 0;
    for (int write = 0; write < 400 || exchanges < 1000; ++write)
        succeeded += replaceFileContents(store(), QByteArray::number(write)) ? 1 : 0;
    writing = false;
    swapper.join();

    const struct stat deviceAfter = statusOf(device);
    EXPECT_EQ(deviceAfter.st_ino, deviceBefore.st_ino);
    EXPECT_EQ(deviceAfter.st_mode, deviceBefore.st_mode);
    EXPECT_EQ(deviceAfter.st_rdev, deviceBefore.st_rdev);
    EXPECT_EQ(permissionBits(usersFolder()), 0755);
    EXPECT_EQ(folderEntries(usersFolder()), QStringList{QStringLiteral("zero")});
    EXPECT_GT(succeeded, 0);
}
