/*
 * Tests MD5 digests of texts, bytes and files, and the generator that makes file names unique by
 * adding a time stamp. File digests are compared with the digest of the same bytes in memory, over
 * sizes chosen around the block size used for reading. Failures give no digest, and captured
 * output shows which of them print a line. The generator takes its clock as a function, so most of
 * its names can be checked exactly.
 */
#include "OrvelShared/foundation/captures/HashGenerator.h"
#include "OrvelShared/foundation/captures/UniqueNamesGenerator.h"
#include "Platform/testing/FileTestSupport.h"

#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace orvel {
namespace {

using testing::StandardOutputCapture;

constexpr qsizetype mebibyte = 1024 * 1024;

TEST(HashGenerator, KnownDigestsOfTexts)
{
    // A text is hashed as its UTF-8 bytes, which is why both overloads must agree. The last case,
    // a single accented letter, is two bytes long in that encoding.
    const struct {
        const char* text;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
        {"\u00e9", "66ddcd97cfdeabb2f6fb8a999b4bc76f"},
    };
    for (const auto& testCase : cases) {
        const QString text = QString::fromUtf8(testCase.text);
        EXPECT_EQ(HashGenerator::md5(text), QLatin1String(testCase.digest)) << testCase.text;
        EXPECT_EQ(HashGenerator::md5(text.toUtf8()), QLatin1String(testCase.digest)) << testCase.text;
    }
}

class FileDigest : public ::testing::TestWithParam<qsizetype> {};

TEST_P(FileDigest, EqualsTheDigestOfTheSameBytes)
{
    QByteArray bytes(GetParam(), Qt::Uninitialized);
    // Overwrites the uninitialized buffer with a repeatable pattern: index 1 gives 7919 >> 3 =
    // 989, of which the low byte 221 is kept. The index has to be a wide type, as the largest size
    // makes products of about 25 billion, too big for 32 bits.
    for (qsizetype index = 0; index < bytes.size(); ++index)
        bytes[index] = char((index * 7919) >> 3);
    const QString path = testing::homePath() + QStringLiteral("/file.bin");
    testing::writeFile(path, bytes);

    StandardOutputCapture output;
    EXPECT_EQ(HashGenerator::hashValue(QUrl::fromLocalFile(path)), HashGenerator::md5(bytes));
    EXPECT_TRUE(output.text().isEmpty());
}

// Around the 1 MiB chunk: empty, one byte, just below, exactly, just above, several chunks.
INSTANTIATE_TEST_SUITE_P(Sizes, FileDigest,
                         ::testing::Values(0, 1, mebibyte - 1, mebibyte, mebibyte + 1, 3 * mebibyte + 17));

TEST(HashGenerator, EmptyFileHasTheDigestOfNoBytes)
{
    const QString path = testing::homePath() + QStringLiteral("/empty");
    testing::writeFile(path, {});

    // An empty file is a valid input with a digest, unlike a file that cannot be read.
    EXPECT_EQ(HashGenerator::hashValue(QUrl::fromLocalFile(path)), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
}

TEST(HashGenerator, FileThatCannotBeOpenedHasNoDigestAndPrintsNothing)
{
    StandardOutputCapture output;

    EXPECT_FALSE(HashGenerator::hashValue(QUrl::fromLocalFile(testing::homePath() + QStringLiteral("/missing.png"))));
    // A folder exists but cannot be opened as a file, so it counts as a failed open and stays
    // silent.
    EXPECT_FALSE(HashGenerator::hashValue(QUrl::fromLocalFile(testing::homePath())));
    EXPECT_TRUE(output.text().isEmpty());
}

TEST(HashGenerator, FailedReadHasNoDigestAndPrintsTheError)
{
    // The process's own memory opens but fails to read at offset 0.
    const QUrl unreadable = QUrl::fromLocalFile(QStringLiteral("/proc/self/mem"));
    StandardOutputCapture output;

    EXPECT_FALSE(HashGenerator::hashValue(unreadable));
    const QString text = output.text();
    // Opening succeeded this time, so the failure is reported, with the URL in the line.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Error reading file for md5 hash: file:///proc/self/mem. Error = ")))
        << text.toStdString();
    EXPECT_EQ(text.count(QLatin1Char('\n')), 1);
}

std::chrono::system_clock::time_point referenceDatePlus(std::chrono::milliseconds offset)
{
    // Offsets are added to a fixed start counted from the clock's own epoch, so the tables below
    // can list just the time since that start.
    return std::chrono::system_clock::time_point(std::chrono::seconds(978307200) + offset);
}

TEST(UniqueNamesGenerator, StampsTheNameWithSecondsSinceTheReferenceDate)
{
    using std::chrono::milliseconds;
    // The stamp goes before the last suffix, in seconds with at least one decimal: 12500 ms gives
    // 12.5 and 12000 ms gives 12.0. Only the last suffix is split off, so archive.tar.gz becomes
    // archive.tar_12.5.gz. A name without a suffix keeps the separating dot at its end, and a
    // moment before the start gives a negative stamp.
    const struct {
        milliseconds sinceReference;
        const char* path;
        const char* name;
    } cases[] = {
        {milliseconds(12500), "/a/photo.png", "photo_12.5.png"},
        {milliseconds(12500), "/a/README", "README_12.5."},
        {milliseconds(12000), "/a/photo.png", "photo_12.0.png"},
        {milliseconds(744987600512), "/shared/holiday.mov", "holiday_744987600.512.mov"},
        {milliseconds(760000000000), "/a/shot.png", "shot_760000000.0.png"},
        {milliseconds(12500), "/a/archive.tar.gz", "archive.tar_12.5.gz"},
        {milliseconds(12500), "/a/Screen Shot 2024-03-05 at 2.07.09 PM.png", "Screen Shot 2024-03-05 at 2.07.09 PM_12.5.png"},
        {milliseconds(-1500), "/a/old.png", "old_-1.5.png"},
    };
    for (const auto& testCase : cases) {
        const UniqueNamesGenerator generator([&] { return referenceDatePlus(testCase.sinceReference); });
        EXPECT_EQ(generator.uniqueLastPathComponentName(QUrl::fromLocalFile(QString::fromUtf8(testCase.path))),
                  QString::fromUtf8(testCase.name));
    }
}

TEST(UniqueNamesGenerator, CallsAMomentApartGiveDifferentNames)
{
    const UniqueNamesGenerator generator;
    const QUrl url = QUrl::fromLocalFile(QStringLiteral("/a/photo.png"));

    const QString first = generator.uniqueLastPathComponentName(url);
    // The real clock is used here, and the stamps above go down to milliseconds, so two calls
    // within the same one could give equal names.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const QString second = generator.uniqueLastPathComponentName(url);

    EXPECT_NE(first, second);
    // Requires nine or more digits before the point, which a stamp of a few seconds, such as 12.5,
    // would not have.
    const QRegularExpression shape(QStringLiteral("^photo_\\d{9,}\\.\\d+\\.png$"));
    EXPECT_TRUE(shape.match(first).hasMatch()) << first.toStdString();
}

} // namespace
} // namespace orvel
