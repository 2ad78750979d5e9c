/*
 * Checks how readStoreFile() answers for a regular file, for nothing at all, for things that are
 * no regular file and for a file above the size limit. The tests put one of these at the fixture's
 * path in a temporary folder, read it with the same limit and look at the answer's three fields.
 * An absent file differs from a refused one in that exists is false and no failure is set; a
 * refusal has exists true, a failure text and empty content.
 */
#include "Platform/core/StoreFile.h"
#include "Platform/testing/DamagedFiles.h"
#include "Platform/testing/FileTestSupport.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::testing;

namespace {

constexpr qint64 kLargest = 1000;

class StoreFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }
    // The store folder is not made by the fixture, so in the test where nothing is there the
    // file's parent is missing as well.
    QString path() const { return m_folder.filePath(QStringLiteral("store/settings.json")); }

    QTemporaryDir m_folder;
};

} // namespace

TEST_F(StoreFileTest, ARegularFileIsReadWholeAlsoThroughALink)
{
    // Exactly as long as the limit: 1000 bytes are still read, so the limit is the largest size
    // accepted.
    const QByteArray content(kLargest, 'x');
    writeFile(m_folder.filePath(QStringLiteral("elsewhere.json")), content);
    ASSERT_TRUE(QDir().mkpath(m_folder.filePath(QStringLiteral("store"))));
    ASSERT_TRUE(QFile::link(m_folder.filePath(QStringLiteral("elsewhere.json")), path()));

    const StoreFileReading reading = readStoreFile(path(), kLargest);

    EXPECT_TRUE(reading.exists);
    // The message is built only when the expectation fails, which is when there is a failure to
    // dereference.
    EXPECT_FALSE(reading.failure) << reading.failure->toStdString();
    EXPECT_EQ(reading.content, content);
}

TEST_F(StoreFileTest, NothingThereIsNoFailure)
{
    const StoreFileReading reading = readStoreFile(path(), kLargest);

    EXPECT_FALSE(reading.exists);
    EXPECT_FALSE(reading.failure);
}

// Each is refused at once, without a read that waits for a writer or never
// ends, and said to be what it is.
TEST_F(StoreFileTest, WhatIsNoRegularFileIsRefusedAtOnceAsWhatItIs)
{
    const QMap<QString, QString> said{{QStringLiteral("pipe"), QStringLiteral("pipe")},
                                      {QStringLiteral("link to /dev/zero"), QStringLiteral("device")},
                                      {QStringLiteral("folder"), QStringLiteral("folder")},
                                      {QStringLiteral("socket"), QStringLiteral("socket")}};
    for (const NotAFile& kind : notAFileKinds()) {
        SCOPED_TRACE(kind.name);
        // Clears what the last round left: remove() takes away a pipe, a link or a socket but no
        // folder, which the next line does. The link goes first, so its target is not touched.
        QFile::remove(path());
        QDir(path()).removeRecursively();
        kind.make(path());

        const StoreFileReading reading = readStoreFile(path(), kLargest);

        EXPECT_TRUE(reading.exists);
        ASSERT_TRUE(reading.failure);
        EXPECT_TRUE(reading.failure->contains(said.value(QString::fromLatin1(kind.name)))) << reading.failure->toStdString();
        EXPECT_TRUE(reading.content.isEmpty());
    }
}

TEST_F(StoreFileTest, AFileLargerThanTheLargestIsRefusedUnread)
{
    // The resize below works on the file by name, so the file has to exist first.
    writeFile(path(), {});
    // Sparse: a reader that took it whole would hold a gigabyte.
    ASSERT_TRUE(QFile(path()).resize(qint64(1) << 30));

    const StoreFileReading reading = readStoreFile(path(), kLargest);

    EXPECT_TRUE(reading.exists);
    ASSERT_TRUE(reading.failure);
    EXPECT_TRUE(reading.failure->contains(QStringLiteral("larger"))) << reading.failure->toStdString();
    EXPECT_TRUE(reading.content.isEmpty());
}
