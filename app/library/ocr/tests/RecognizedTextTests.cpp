#include "app/library/ocr/IndexFile.h"
#include "app/library/ocr/OCRItem.h"
#include "app/library/ocr/RecognizedText.h"

#include "Platform/testing/FileTestSupport.h"

#include <QFile>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

using namespace orvel;
using namespace orvel::testing;

namespace {

struct Search {
    const char* name;
    QString text;
    QString words;
};

class RecognizedTextSearchTest : public ::testing::TestWithParam<Search> {};

// The items of an index file as decoded from it, their texts left there.
OCRItemSet readLeavingTexts(const QString& path)
{
    const IndexFile::Opening opening = IndexFile::open(path);
    const auto* file = std::get_if<std::shared_ptr<const IndexFile>>(&opening);
    if (!file)
        return {};
    const OCRItemCoding::FileDecoding decoding = OCRItemCoding::decode(*file);
    return decoding.decoded ? decoding.decoded->items : OCRItemSet();
}

// The text of an index file holding one item with it, as decoded from the file.
RecognizedText leftInFile(const QTemporaryDir& folder, const QByteArray& textAsJson)
{
    const QString path = folder.filePath(QStringLiteral("index.json"));
    writeFile(path, R"([{"id":"a","url":"file:///a.png","recognizedText":)" + textAsJson + "}]");
    const OCRItemSet items = readLeavingTexts(path);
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
        EXPECT_EQ(text.read(), search.text);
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
        array.append(item.toJson().value());

    EXPECT_EQ(OCRItemCoding::encode(items), QJsonDocument(array).toJson(QJsonDocument::Compact));
    EXPECT_EQ(OCRItemCoding::encode({}), QByteArray("[]"));
    const std::optional<OCRItemCoding::Decoded> decoded = OCRItemCoding::decode(OCRItemCoding::encode(items).value());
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
        EXPECT_EQ(text.read().value_or(QString()).toUtf8(), qtReads.toUtf8()) << written.json.constData();
        EXPECT_TRUE(RecognizedTextSearch(written.words).isFoundIn(text)) << written.json.constData();
    }
}

// The file read stays open: texts left there read and are found after the
// file was replaced or deleted, as the index's own writes and its clearing do.
TEST(RecognizedTextInFile, KeepsTheFileItReadWhenReplacedOrDeleted)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("index.json"));
    const QString page = QStringLiteral("Quarterly report\n").repeated(400) + QStringLiteral("Total due");
    OCRItemSet written{OCRItem{QStringLiteral("a"), QUrl::fromLocalFile(QStringLiteral("/pics/a.png")), page}};

    for (const bool replaced : {true, false}) {
        writeFile(path, OCRItemCoding::encode(written).value());
        const RecognizedText text = readLeavingTexts(path).begin()->recognizedText;
        ASSERT_NE(text.file(), nullptr);
        if (replaced) {
            const QString other = folder.filePath(QStringLiteral("other.json"));
            writeFile(other, "[]");
            ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
        } else {
            ASSERT_TRUE(QFile::remove(path));
        }

        EXPECT_EQ(text.read(), page);
        EXPECT_TRUE(RecognizedTextSearch(QStringLiteral("TOTAL DUE")).isFoundIn(text));
        const OCRItemSet readBack{OCRItem{QStringLiteral("a"), QUrl::fromLocalFile(QStringLiteral("/pics/a.png")), text}};
        EXPECT_EQ(OCRItemCoding::encode(readBack), OCRItemCoding::encode(written));
    }
}

namespace {

struct InPlaceChange {
    const char* name;
    // Changes the index file at the path in place, as another program does.
    std::function<void(const QString& path, const QByteArray& content)> change;
};

class RecognizedTextInChangedFile : public ::testing::TestWithParam<InPlaceChange> {};

} // namespace

// A file another program cut short, grew or wrote anew in place no longer
// holds what was read from it, even with the same bytes: its texts read as
// none, are found by no search and cannot be written again.
TEST_P(RecognizedTextInChangedFile, ReadsAsNoTextAndCannotBeWritten)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("index.json"));
    OCRItemSet written;
    for (int page = 0; page < 40; ++page) {
        written.insert(OCRItem{QString::number(page), QUrl::fromLocalFile(QStringLiteral("/pics/%1.png").arg(page)),
                               QStringLiteral("Page %1 of the quarterly report\n").arg(page).repeated(200)});
    }
    const QByteArray content = OCRItemCoding::encode(written).value();
    writeFile(path, content);
    // Written a while ago: any write in place gives it a time of its own,
    // however coarse the file system's clock.
    setModificationTime(path, QDateTime::currentDateTime().addSecs(-60));
    const OCRItemSet items = readLeavingTexts(path);
    ASSERT_EQ(items.size(), written.size());

    GetParam().change(path, content);

    std::vector<const RecognizedText*> texts;
    for (const OCRItem& item : items) {
        EXPECT_EQ(item.recognizedText.read(), std::nullopt);
        texts.push_back(&item.recognizedText);
    }
    const std::vector<bool> found = RecognizedTextSearch(QStringLiteral("quarterly")).areFoundIn(texts);
    EXPECT_EQ(std::count(found.begin(), found.end(), true), 0);
    EXPECT_EQ(OCRItemCoding::encode(items), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, RecognizedTextInChangedFile,
    ::testing::Values(
        InPlaceChange{"TruncatedToNothing", [](const QString& path, const QByteArray&) { orvel::testing::writeFile(path, {}); }},
        InPlaceChange{"CutToHalf",
                      [](const QString& path, const QByteArray& content) { ASSERT_TRUE(QFile(path).resize(content.size() / 2)); }},
        InPlaceChange{"Grown",
                      [](const QString& path, const QByteArray& content) { orvel::testing::writeFile(path, content + QByteArray(100, ' ')); }},
        InPlaceChange{"CopiedBackWithTheSameBytes",
                      [](const QString& path, const QByteArray& content) { orvel::testing::writeFile(path, content); }},
        InPlaceChange{"OtherTextsOfTheSameSize",
                      [](const QString& path, const QByteArray& content) {
                          QByteArray other = content;
                          other.replace("quarterly", "QUARTERLY");
                          orvel::testing::writeFile(path, other);
                      }}),
    [](const ::testing::TestParamInfo<InPlaceChange>& sample) { return std::string(sample.param.name); });

// A sync tool that cuts the file and copies it back in place while the texts
// are searched and read, again and again: no reading faults, and each text
// reads as itself or as none, never as other bytes.
TEST(RecognizedTextInFile, ReadingWhileAnotherProgramRewritesTheFileInPlaceNeitherFaultsNorReadsOtherBytes)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("index.json"));
    OCRItemSet written;
    for (int page = 0; page < 2000; ++page) {
        written.insert(OCRItem{QString::number(page), QUrl::fromLocalFile(QStringLiteral("/pics/%1.png").arg(page)),
                               QStringLiteral("Line %1 of page %2\n").arg(page).arg(page).repeated(60)});
    }
    const QByteArray content = OCRItemCoding::encode(written).value();
    writeFile(path, content);
    const OCRItemSet items = readLeavingTexts(path);
    ASSERT_EQ(items.size(), written.size());
    std::vector<const RecognizedText*> texts;
    for (const OCRItem& item : items)
        texts.push_back(&item.recognizedText);

    std::atomic<bool> searching = true;
    std::atomic<int> rewrites = 0;
    std::thread syncTool([&] {
        const QByteArray name = QFile::encodeName(path);
        while (searching) {
            // Cut to half, then copied back as cp does: the same file, emptied and written again.
            ::truncate(name.constData(), content.size() / 2);
            const int descriptor = ::open(name.constData(), O_WRONLY | O_TRUNC);
            if (descriptor >= 0) {
                for (qsizetype at = 0; at < content.size();)
                    at += std::max<ssize_t>(0, ::write(descriptor, content.constData() + at, size_t(content.size() - at)));
                ::close(descriptor);
            }
            ++rewrites;
        }
    });
    int readings = 0;
    while (readings < 50 || rewrites < 50) {
        RecognizedTextSearch(QStringLiteral("line 1999 of page")).areFoundIn(texts);
        const OCRItem& item = *items.constFind(OCRItem{QStringLiteral("7"), QUrl::fromLocalFile(QStringLiteral("/pics/7.png")), {}});
        const std::optional<QString> text = item.recognizedText.read();
        EXPECT_TRUE(!text || *text == QStringLiteral("Line 7 of page 7\n").repeated(60));
        ++readings;
    }
    searching = false;
    syncTool.join();
}
