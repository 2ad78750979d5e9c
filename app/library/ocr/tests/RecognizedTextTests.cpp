#include "app/library/ocr/OCRItem.h"
#include "app/library/ocr/RecognizedText.h"

#include "Platform/testing/FileTestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

using namespace orvel;
using namespace orvel::testing;

namespace {

struct Search {
    const char* name;
    QString text;
    QString words;
};

class RecognizedTextSearchTest : public ::testing::TestWithParam<Search> {};

// The texts of an index file as decoded from its mapping, where they are left.
OCRItemSet readThroughMapping(const QString& path)
{
    const MappedIndexFile::Opening opening = MappedIndexFile::open(path);
    const auto* file = std::get_if<std::shared_ptr<const MappedIndexFile>>(&opening);
    if (!file)
        return {};
    const std::optional<OCRItemCoding::Decoded> decoded = OCRItemCoding::decode((*file)->bytes(), *file);
    return decoded ? decoded->items : OCRItemSet();
}

// The text of an index file holding one item with it, as decoded from the
// file's mapping.
RecognizedText leftInFile(const QTemporaryDir& folder, const QByteArray& textAsJson)
{
    const QString path = folder.filePath(QStringLiteral("index.json"));
    writeFile(path, R"([{"id":"a","url":"file:///a.png","recognizedText":)" + textAsJson + "}]");
    const OCRItemSet items = readThroughMapping(path);
    return items.size() == 1 ? items.begin()->recognizedText : RecognizedText();
}

QByteArray asJson(const QString& text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.sliced(1, array.size() - 2);
}

} // namespace

// The search finds what Qt's case-insensitive search of the same text finds,
// and the text reads back as it was stored: in memory, and left in an index
// file as Qt writes it, escapes and all.
TEST_P(RecognizedTextSearchTest, FindsWhatQtFindsIgnoringCase)
{
    const Search& search = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const RecognizedText inFile = leftInFile(folder, asJson(search.text));
    ASSERT_NE(inFile.file(), nullptr);

    for (const RecognizedText& text : {RecognizedText(search.text), inFile}) {
        EXPECT_EQ(text.toString(), search.text);
        EXPECT_EQ(RecognizedTextSearch(search.words).isFoundIn(text), search.text.contains(search.words, Qt::CaseInsensitive))
            << "words \"" << search.words.toStdString() << "\" in \"" << search.text.toStdString() << '"'
            << (text.file() ? " left in the file" : " in memory");
    }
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
        Search{"Escapes", QStringLiteral("Say \"Hi\"\tC:\\dir/file\r\n\b\f\x01 end"), QStringLiteral("\"hi\"\tc:\\DIR/FILE\r\n\b\f\x01")},
        Search{"EscapesMissing", QStringLiteral("tab\there"), QStringLiteral("tab\\there")},
        // Texts are searched a piece at a time: words across the pieces' seams.
        Search{"AcrossAPiece", QString(61, QLatin1Char('a')) + QStringLiteral("XYZ end"), QStringLiteral("axyz e")},
        Search{"AcrossAPieceInACharacter", QString(63, QLatin1Char('a')) + QStringLiteral("ÉTÉ"), QStringLiteral("aété")},
        Search{"AcrossAPieceInAnEscape", QString(63, QLatin1Char('a')) + QStringLiteral("\"Quoted\""), QStringLiteral("a\"quoted\"")},
        Search{"AcrossALaterPiece", QString(190, QLatin1Char('a')) + QStringLiteral("Seam"), QStringLiteral("aseam")},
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

// Other writers escape what Qt writes as it is: a text left in such a file
// reads as Qt reads it and its words are found across the escapes.
TEST(RecognizedTextInFile, ReadsOtherWritersEscapesAsQtReadsThem)
{
    struct Written {
        QByteArray json;
        QString words;
        // A lone surrogate reads as Qt reads it only once converted as Qt
        // converts it: that text is kept in memory.
        bool staysInFile = true;
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const Written& written : {
             Written{R"("Gr\u00fc\u00dfe aus K\u00f6ln")", QStringLiteral("GRÜßE AUS köln")},
             Written{R"("Launch \ud83d\ude80 today")", QStringLiteral("🚀 TODAY")},
             Written{R"("\u4f1a\u8b70 \u0041BC")", QStringLiteral("会議 abc")},
             Written{R"("file:\/\/\/pics\/a.png")", QStringLiteral("///PICS/a")},
             Written{R"("Lone \ud83d here")", QStringLiteral("here"), false},
         }) {
        const QString qtReads = QJsonDocument::fromJson("[" + written.json + "]").array().at(0).toString();
        const RecognizedText text = leftInFile(folder, written.json);

        EXPECT_EQ(text.file() != nullptr, written.staysInFile) << written.json.constData();
        EXPECT_EQ(text.toString().toUtf8(), qtReads.toUtf8()) << written.json.constData();
        EXPECT_TRUE(RecognizedTextSearch(written.words).isFoundIn(text)) << written.json.constData();
    }
}

// The mapping keeps the file it read: texts left there read and are found
// after the file was replaced or deleted, and one cut short in place reads
// as no text rather than past its end.
TEST(RecognizedTextInFile, KeepsTheFileItReadAndReadsNothingOfOneCutShort)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("index.json"));
    const QString page = QStringLiteral("Quarterly report\n").repeated(400) + QStringLiteral("Total due");
    OCRItemSet written{OCRItem{QStringLiteral("a"), QUrl::fromLocalFile(QStringLiteral("/pics/a.png")), page}};

    for (const bool replaced : {true, false}) {
        writeFile(path, OCRItemCoding::encode(written));
        const RecognizedText text = readThroughMapping(path).begin()->recognizedText;
        ASSERT_NE(text.file(), nullptr);
        if (replaced) {
            // As the index's own writes replace it: another file renamed over it.
            const QString other = folder.filePath(QStringLiteral("other.json"));
            writeFile(other, "[]");
            ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
        } else {
            ASSERT_TRUE(QFile::remove(path));
        }

        EXPECT_EQ(text.toString(), page);
        EXPECT_TRUE(RecognizedTextSearch(QStringLiteral("TOTAL DUE")).isFoundIn(text));
        const OCRItemSet readBack{OCRItem{QStringLiteral("a"), QUrl::fromLocalFile(QStringLiteral("/pics/a.png")), text}};
        EXPECT_EQ(OCRItemCoding::encode(readBack), OCRItemCoding::encode(written));
    }

    writeFile(path, OCRItemCoding::encode(written));
    const RecognizedText text = readThroughMapping(path).begin()->recognizedText;
    ASSERT_NE(text.file(), nullptr);
    QFile file(path);
    ASSERT_TRUE(file.resize(10));

    EXPECT_EQ(text.toString(), QString());
    EXPECT_FALSE(RecognizedTextSearch(QStringLiteral("quarterly")).isFoundIn(text));
}
