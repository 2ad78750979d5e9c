/*
 * Checks how a taken file name is turned into the next candidate, and how the search for a free
 * name in a folder steps through such candidates until one is unused.
 */
#include "app/library/FreeFileName.h"

#include "app/library/tests/LibraryTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvel {
namespace {

struct NameCase {
    const char* taken;
    const char* next;
};

class NextNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(NextNameTest, NumbersTheNameOrCountsItsNumberUp)
{
    EXPECT_EQ(FreeFileName::nextName(QString::fromUtf8(GetParam().taken)), QString::fromUtf8(GetParam().next));
}

// A whole number in "_(n)" right before the extension is counted up, and a sign is read as part of
// it: -1 gives 0 and +5 gives 6. Empty brackets, a space, letters or non-ASCII digits are no
// number, so a new "_(1)" is added. The same happens to the largest signed 64-bit number, which
// cannot be counted up, and to "report_(1)", which has no extension. A "%1" in the name must
// survive as plain text.
INSTANTIATE_TEST_SUITE_P(
    Names, NextNameTest,
    ::testing::Values(NameCase{"Screen Shot 2024-03-05 at 4.07.09 PM.png", "Screen Shot 2024-03-05 at 4.07.09 PM_(1).png"},
                      NameCase{"Screen Shot 2024-03-05 at 4.07.09 PM_(1).png", "Screen Shot 2024-03-05 at 4.07.09 PM_(2).png"},
                      NameCase{"shot_(7).png", "shot_(8).png"}, NameCase{"my_file_(2).png", "my_file_(3).png"},
                      NameCase{"my_file_(3).png", "my_file_(4).png"}, NameCase{"x_(a).png", "x_(a)_(1).png"},
                      NameCase{"x_(-1).png", "x_(0).png"}, NameCase{"x_(+5).png", "x_(6).png"},
                      NameCase{"x_().png", "x_()_(1).png"}, NameCase{"x_( 5).png", "x_( 5)_(1).png"},
                      NameCase{"x_(٣).png", "x_(٣)_(1).png"}, NameCase{"report", "report_(1)"},
                      NameCase{"report_(1)", "report_(1)_(1)"}, NameCase{"archive.tar.gz", "archive.tar_(1).gz"},
                      NameCase{"x_(9223372036854775807).png", "x_(9223372036854775807)_(1).png"},
                      NameCase{"a%1_(2).png", "a%1_(3).png"}));

TEST(FreeFileNameTest, SkipsEveryTakenNameIncludingDanglingLinks)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    testing::writeFile(folder.filePath(QStringLiteral("shot.png")), "a");
    testing::writeFile(folder.filePath(QStringLiteral("shot_(1).png")), "b");
    // The link's target does not exist, and QFile::exists() follows links, so such a check alone
    // would call this name free. With the plain name, 1 and 2 taken, the search has to end at 3.
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("missing")), folder.filePath(QStringLiteral("shot_(2).png"))));

    EXPECT_EQ(FreeFileName::freeFileURL(QUrl::fromLocalFile(folder.path()), QStringLiteral("shot.png")),
              QUrl::fromLocalFile(folder.filePath(QStringLiteral("shot_(3).png"))));
    EXPECT_EQ(FreeFileName::freeFileURL(QUrl::fromLocalFile(folder.path()), QStringLiteral("other.png")),
              QUrl::fromLocalFile(folder.filePath(QStringLiteral("other.png"))));
}

} // namespace
} // namespace orvel
