/*
 * Checks RotatingFile, which appends lines to a log and moves the full file aside to a single
 * older one. The tests count in ten-byte lines against a limit of 30 bytes, so that which lines
 * stand in which file tells when a rotation took place.
 */
#include "OrvelShared/foundation/files/RotatingFile.h"
#include "Platform/testing/FileTestSupport.h"
#include "Platform/testing/FreshHome.h"

#include <QFile>

#include <gtest/gtest.h>

namespace orvel {
namespace {

using testing::folderEntries;
using testing::readFile;

// Ten bytes a line, so a limit of 30 holds three.
QByteArray line(int number)
{
    return QByteArray("line ") + QByteArray::number(number).rightJustified(4, '0') + '\n';
}

QByteArray lines(int first, int last)
{
    QByteArray bytes;
    for (int number = first; number <= last; ++number)
        bytes += line(number);
    return bytes;
}

class RotatingFileTest : public ::testing::Test {
protected:
    static constexpr qint64 limit = 30;

    // Stands before the paths, since members are initialised in this order and the paths are built
    // from homePath().
    const testing::FreshHome m_home;
    const QString m_folder = testing::homePath() + QStringLiteral("/logs");
    const QString m_path = m_folder + QStringLiteral("/orvel.log");
    const QString m_olderPath = m_path + QStringLiteral(".1");
};

TEST_F(RotatingFileTest, PastTheLimitTheFileStartsAfreshAndOneOlderFileKeepsThePreviousLines)
{
    RotatingFile file(m_path, limit);
    for (int number = 1; number <= 3; ++number)
        ASSERT_TRUE(file.append(line(number)));
    EXPECT_EQ(readFile(m_path), lines(1, 3));
    EXPECT_FALSE(QFile::exists(m_olderPath));

    ASSERT_TRUE(file.append(line(4)));
    EXPECT_EQ(readFile(m_path), line(4));
    EXPECT_EQ(readFile(m_olderPath), lines(1, 3));

    // The second rotation replaces the older file.
    for (int number = 5; number <= 7; ++number)
        ASSERT_TRUE(file.append(line(number)));
    EXPECT_EQ(readFile(m_path), line(7));
    EXPECT_EQ(readFile(m_olderPath), lines(4, 6));
    EXPECT_EQ(folderEntries(m_folder), (QStringList{QStringLiteral("orvel.log"), QStringLiteral("orvel.log.1")}));
    EXPECT_EQ(QFile::permissions(m_path) & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
              QFile::Permissions());
    EXPECT_EQ(testing::permissionBits(m_folder), 0700) << "the folder the first append made";
}

TEST_F(RotatingFileTest, AFileAlreadyPastTheLimitIsRotatedAtTheFirstAppend)
{
    // These 50 bytes count towards the limit, and the file is moved whole, not cut down to 30.
    testing::writeFile(m_path, lines(1, 5));
    RotatingFile file(m_path, limit);

    ASSERT_TRUE(file.append(line(6)));

    EXPECT_EQ(readFile(m_path), line(6));
    EXPECT_EQ(readFile(m_olderPath), lines(1, 5));
}

TEST_F(RotatingFileTest, AWriterWhoseFileWasRotatedByAnotherMovesOnWithoutRotatingAgain)
{
    RotatingFile first(m_path, limit);
    RotatingFile second(m_path, limit);
    for (int number = 1; number <= 3; ++number)
        ASSERT_TRUE(first.append(line(number)));

    ASSERT_TRUE(second.append(line(4)));
    ASSERT_TRUE(first.append(line(5)));

    EXPECT_EQ(readFile(m_olderPath), lines(1, 3));
    EXPECT_EQ(readFile(m_path), lines(4, 5));
}

TEST_F(RotatingFileTest, AFileRemovedMeanwhileIsMadeAgain)
{
    RotatingFile file(m_path, limit);
    ASSERT_TRUE(file.append(line(1)));
    ASSERT_TRUE(QFile::remove(m_path));

    // A missing file is not a rotation, so no older file appears.
    ASSERT_TRUE(file.append(line(2)));

    EXPECT_EQ(readFile(m_path), line(2));
    EXPECT_FALSE(QFile::exists(m_olderPath));
}

} // namespace
} // namespace orvel
