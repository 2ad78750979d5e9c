/*
 * Checks e-mail recognition at two levels: the matcher alone, on lines of plain text, and the
 * whole path from a drawn picture to addresses with their areas. The picture test works out from
 * font metrics where each address must lie, so it depends on the text being drawn with the same
 * font and size as it measures.
 */
#include "app/library/ocr/RecognizedEmail.h"
#include "app/library/ocr/tests/OcrTestSupport.h"

#include "Platform/testing/DejaVuSans.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::testing;

namespace {

struct MatchCase {
    const char* name;
    const char* line;
    QStringList addresses;
};

class EmailMatches : public ::testing::TestWithParam<MatchCase> {};

} // namespace

TEST_P(EmailMatches, FindsTheAddressesOfALineAsWritten)
{
    // A match's start and length index this QString in UTF-16 units, not the bytes of the UTF-8
    // literal.
    const QString line = QString::fromUtf8(GetParam().line);
    QStringList found;
    for (const RecognizedEmail::Match& match : RecognizedEmail::matches(line))
        found.append(line.mid(match.start, match.length));

    // Comparing whole lists also catches extra, missing or reordered addresses.
    EXPECT_EQ(found, GetParam().addresses);
}

// The last argument names each test after its case, so names must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Lines, EmailMatches,
    ::testing::Values(MatchCase{"InsideText", "Write to Alice.Smith@Example.ORG today", {QStringLiteral("Alice.Smith@Example.ORG")}},
                      MatchCase{"TwoOnALine", "bob@mail.com, carol+news@lists.example.co.uk",
                                {QStringLiteral("bob@mail.com"), QStringLiteral("carol+news@lists.example.co.uk")}},
                      MatchCase{"LastPartTooShort", "a@b.c is too short", {}},
                      // Long top-level domains are kept whole, so no part stays readable.
                      MatchCase{"LongTopLevelDomain", "studio@lightroom.photography", {QStringLiteral("studio@lightroom.photography")}},
                      MatchCase{"None", "no address here", {}}),
    [](const ::testing::TestParamInfo<MatchCase>& sample) { return std::string(sample.param.name); });

TEST(RecognizedEmail, FindsEachAddressOfAPictureWithTheAreaItCovers)
{
    const QString before = QStringLiteral("Mail ");
    const QString first = QStringLiteral("Alice.Smith@Example.org");
    const QString second = QStringLiteral("bob@mail.com");
    const QImage picture = renderedText({before + first + QStringLiteral(" or ") + second}, 36, 1400);

    const RecognizedEmail::ListResult result = RecognizedEmail::recognize(picture);

    ASSERT_TRUE(result.isSuccess()) << qPrintable(result.error().localizedDescription());
    // Must stop the test on a mismatch, since the lines below index both entries.
    ASSERT_EQ(result.value().size(), 2);
    EXPECT_EQ(result.value()[0].email, first);
    EXPECT_EQ(result.value()[1].email, second);

    // The text is drawn from x = 36 with its baseline at y = 72.
    const QFontMetrics metrics(dejaVuSans(36));
    // The first address starts where "Mail " ends: the left margin of 36 plus that text's advance.
    const double firstLeft = 36.0 + metrics.horizontalAdvance(before);
    const double firstRight = firstLeft + metrics.horizontalAdvance(first);
    const QRectF firstArea = result.value()[0].normalizedRect;
    // Areas are fractions of the picture's size, so six pixels of leeway are divided by the width
    // too.
    const double tolerance = 6.0 / picture.width();
    EXPECT_NEAR(firstArea.left(), firstLeft / picture.width(), tolerance);
    EXPECT_NEAR(firstArea.right(), firstRight / picture.width(), tolerance);
    // With y growing downwards, the area must start above the baseline at 72 and reach below 60,
    // so it has to cover the band just above the baseline.
    EXPECT_LT(firstArea.top(), 72.0 / picture.height());
    EXPECT_GT(firstArea.bottom(), 60.0 / picture.height());
    EXPECT_LT(firstArea.right(), result.value()[1].normalizedRect.left());
}

TEST(RecognizedEmail, APictureWithoutTextHasNoAddressesAndIsNoError)
{
    const RecognizedEmail::ListResult result = RecognizedEmail::recognize(filledImage(QSize(300, 200), Qt::white));

    // Finding nothing is a success with an empty list, which callers can tell from a failed
    // recognition.
    ASSERT_TRUE(result.isSuccess());
    EXPECT_TRUE(result.value().isEmpty());
}
