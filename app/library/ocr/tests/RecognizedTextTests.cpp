#include "app/library/ocr/OCRItem.h"
#include "app/library/ocr/RecognizedText.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace orvel;

namespace {

struct Search {
    const char* name;
    QString text;
    QString words;
};

class RecognizedTextSearchTest : public ::testing::TestWithParam<Search> {};

} // namespace

// The search finds what Qt's case-insensitive search of the same text finds,
// and the text reads back as it was stored.
TEST_P(RecognizedTextSearchTest, FindsWhatQtFindsIgnoringCase)
{
    const Search& search = GetParam();
    const RecognizedText text(search.text);

    EXPECT_EQ(text.toString(), search.text);
    EXPECT_EQ(RecognizedTextSearch(search.words).isFoundIn(text), search.text.contains(search.words, Qt::CaseInsensitive))
        << "words \"" << search.words.toStdString() << "\" in \"" << search.text.toStdString() << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Texts, RecognizedTextSearchTest,
    ::testing::Values(
        Search{"AsciiOtherCase", QStringLiteral("Quarterly REPORT\nTotal due"), QStringLiteral("report\ntotal")},
        Search{"AsciiMissing", QStringLiteral("Quarterly report"), QStringLiteral("reports")},
        Search{"SpacesKept", QStringLiteral("meeting notes"), QStringLiteral(" notes ")},
        Search{"OneLetter", QStringLiteral("Xylophone"), QStringLiteral("x")},
        Search{"EmptyText", QString(), QStringLiteral("a")},
        Search{"GermanUmlaut", QStringLiteral("GRÜSSE aus Köln"), QStringLiteral("grüsse AUS kÖLN")},
        Search{"SharpSIsNoDoubleS", QStringLiteral("Straße"), QStringLiteral("STRASSE")},
        Search{"CapitalSharpS", QStringLiteral("STRAẞE"), QStringLiteral("straße")},
        Search{"GreekFinalSigma", QStringLiteral("ΣΊΣΥΦΟΣ"), QStringLiteral("σίσυφος")},
        Search{"KelvinSignFoldsToAscii", QStringLiteral("20 \u212A"), QStringLiteral("20 k")},
        Search{"LongSFoldsToAscii", QStringLiteral("Congreſs"), QStringLiteral("CONGRESS")},
        Search{"DottedCapitalI", QStringLiteral("İstanbul"), QStringLiteral("istanbul")},
        Search{"Cyrillic", QStringLiteral("СЧЁТ на оплату"), QStringLiteral("счёт НА")},
        Search{"TwoToThreeBytes", QStringLiteral("\u023A and more"), QStringLiteral("\u2C65 AND")},
        Search{"Cjk", QStringLiteral("会議の議事録 2026"), QStringLiteral("議事録 2026")},
        Search{"Emoji", QStringLiteral("Launch 🚀 today"), QStringLiteral("🚀 TODAY")},
        // Texts are searched a piece at a time: words across the pieces' seams.
        Search{"AcrossAPiece", QString(509, QLatin1Char('a')) + QStringLiteral("XYZ end"), QStringLiteral("axyz e")},
        Search{"AcrossAPieceInACharacter", QString(511, QLatin1Char('a')) + QStringLiteral("ÉTÉ"), QStringLiteral("aété")},
        Search{"FarIntoALongText", QStringLiteral("line\n").repeated(900) + QStringLiteral("Total Due"),
               QStringLiteral("line\ntotal due")},
        Search{"NotInALongText", QStringLiteral("line\n").repeated(900), QStringLiteral("line\nline\nlinE\nx")}),
    [](const ::testing::TestParamInfo<Search>& sample) { return std::string(sample.param.name); });

namespace {

struct Coding {
    const char* name;
    QByteArray data;
};

class OCRItemCodingTest : public ::testing::TestWithParam<Coding> {};

} // namespace

// The index is decoded element by element: it is a list of texts exactly
// when Qt reads the whole as a JSON array, and each element counts once.
TEST_P(OCRItemCodingTest, DecodesWhatQtReadsAsAnArray)
{
    const QByteArray& data = GetParam().data;
    QJsonParseError error;
    const QJsonDocument whole = QJsonDocument::fromJson(data, &error);
    const bool isArray = error.error == QJsonParseError::NoError && whole.isArray();

    const std::optional<OCRItemCoding::Decoded> decoded = OCRItemCoding::decode(data);

    ASSERT_EQ(decoded.has_value(), isArray) << data.constData();
    if (decoded) {
        EXPECT_EQ(decoded->items.size() + decoded->skippedEntries, whole.array().size()) << data.constData();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Data, OCRItemCodingTest,
    ::testing::Values(
        Coding{"Empty", "[]"},
        Coding{"EmptyWithSpaces", " \n[ \t]\r\n"},
        Coding{"Items", R"([{"id":"a","url":"file:///a.png","recognizedText":"x"}, {"id":"b","url":"file:///b.png","recognizedText":"y"}])"},
        Coding{"BracketsAndQuotesInText", R"([{"id":"a","url":"file:///a.png","recognizedText":"],[{\"}\\"}])"},
        Coding{"NestedValuesSkipped", R"([[1,[2]],{"id":{"x":[]}},"s",3,true,null])"},
        Coding{"TrailingComma", "[1,]"},
        Coding{"LoneComma", "[,]"},
        Coding{"MissingComma", R"([{"id":"a"} {"id":"b"}])"},
        Coding{"Unclosed", R"([{"id":"a","url":"file:///a.png"})"},
        Coding{"UnclosedString", R"(["abc])"},
        Coding{"GarbageAfter", "[] x"},
        Coding{"TwoArrays", "[][]"},
        Coding{"BadElement", "[{\"id\":tru}]"},
        Coding{"NotAnArray", R"({"id":"a"})"},
        Coding{"Nothing", ""}),
    [](const ::testing::TestParamInfo<Coding>& sample) { return std::string(sample.param.name); });

// Written item by item, the index is byte for byte what Qt writes of the
// whole array, so files written before and after read alike.
TEST(OCRItemCoding, WritesWhatQtWritesOfTheWholeArray)
{
    OCRItemSet items;
    for (const QString& text : {QStringLiteral("Line \"one\"\nback\\slash\ttab"), QStringLiteral("Grüße 漢字 🚀"),
                                QString(), QStringLiteral("control \x01 character")})
        items.insert(OCRItem{QString::number(items.size()), QUrl::fromLocalFile(QStringLiteral("/pics/Shot %1.png").arg(items.size())), text});

    QJsonArray array;
    for (const OCRItem& item : items)
        array.append(item.toJson());

    EXPECT_EQ(OCRItemCoding::encode(items), QJsonDocument(array).toJson(QJsonDocument::Compact));
    EXPECT_EQ(OCRItemCoding::encode({}), QByteArray("[]"));
    const std::optional<OCRItemCoding::Decoded> decoded = OCRItemCoding::decode(OCRItemCoding::encode(items));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->items, items);
    for (const OCRItem& item : items)
        EXPECT_EQ(decoded->items.constFind(item)->recognizedText, item.recognizedText);
}
