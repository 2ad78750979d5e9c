/*
 * Tests JSONSerializer from end to end: what a write and a read keep, how text styles and missing
 * end points are completed, and how files are read on the calling thread or in the background. One
 * constant document with three texts serves the style, measuring and file tests, which pick the
 * texts by position. Background reads go through a helper that runs the event loop until the
 * completion arrives, and their results are compared with those of a direct read of the same file.
 */
#include "Annotations/model/JSONModelsConverter.h"
#include "Annotations/model/JSONSerializer.h"
#include "Annotations/model/TextLayoutHelper.h"
#include "Annotations/tests/model/TestFonts.h"
#include "Annotations/tests/model/TestPrinters.h"

#include "Platform/dispatch/MainQueue.h"
#include "Platform/testing/DamagedFiles.h"
#include "Platform/testing/EventLoop.h"

#include <QDir>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace orvel {
namespace {

class JSONSerializerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(testing::loadTestFonts()); }

    // On failure this reports the reason and returns a result without models, so tests check the
    // number of models before they index them.
    static SortedDataDeserializationResult read(const QByteArray& document)
    {
        JSONSerializer::DeserializationResult result = JSONSerializer::deserializeFromSortedData(document);
        if (result.isFailure())
            ADD_FAILURE() << result.error().reason.toStdString();
        return result.isSuccess() ? std::move(result).value() : SortedDataDeserializationResult({}, {});
    }

    // Puts the file in the home directory under the given name and returns its URL; a second call
    // with the same name replaces the first file.
    static QUrl writeFile(const QString& name, const QByteArray& contents)
    {
        const QString path = QDir::home().filePath(name);
        QSaveFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        // QSaveFile writes to a temporary file and moves it into place on commit, so without this
        // call there would be no file to read.
        EXPECT_TRUE(file.commit());
        return QUrl::fromLocalFile(path);
    }

    // Reads the file in the background and waits for the completion.
    static JSONSerializer::DeserializationResult readInBackground(const QUrl& url)
    {
        std::optional<JSONSerializer::DeserializationResult> outcome;
        int calls = 0;
        bool onMainThread = false;
        // The completion captures locals by reference, so this function has to keep waiting until
        // it has run.
        JSONSerializer::deserializeFromFile(url, [&](JSONSerializer::DeserializationResult result) {
            ++calls;
            onMainThread = MainQueue::isMainThread();
            outcome.emplace(std::move(result));
        });
        // The completion must not run inside the call itself; it is due later, on the main thread,
        // once events are processed below.
        EXPECT_EQ(calls, 0);
        EXPECT_TRUE(orvel::testing::processEventsUntil([&] { return outcome.has_value(); }));
        // Keeps the event loop going a little longer so that a second, unwanted completion would
        // be counted.
        orvel::testing::processEventsFor(std::chrono::milliseconds(50));
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(onMainThread);
        return std::move(*outcome);
    }

    // Tests rely on the order of its texts: "own" is 0, "measured" is 1 and "blank" is 2. The last
    // two have no end point.
    static const QByteArray textDocument;
};

// A document whose common style names a font and whose texts have their own
// styles, one of them without an end point.
const QByteArray JSONSerializerTest::textDocument =
    R"({"style":{"font_name":"DejaVuSans","font_size":20,"shadow_blur":2},)"
    R"("texts":[{"id":"own","zPosition":4,"origin":{"x":10,"y":20},"to":{"x":110,"y":60},"text":"Own",)"
    R"("style":{"font_name":"DejaVuSans-Bold","outline_width":-3},"legibilityEffectEnabled":true},)"
    R"({"id":"measured","zPosition":5,"origin":{"x":10,"y":20},"text":"Two\nlines","style":{},)"
    R"("legibilityEffectEnabled":false},)"
    R"({"id":"blank","zPosition":6,"origin":{"x":0,"y":0},"text":"  ","style":{"font_size":40},)"
    R"("legibilityEffectEnabled":false}],)"
    R"("arrows":[],"pens":[],"rects":[],"obfuscates":[],"highlights":[],"numbers":[]})";

TEST_F(JSONSerializerTest, WriteThenReadKeepsTheAnnotationsRegroupedByKind)
{
    // Line widths of 9, 12 and 1 and the emoji picker flag are set because the document does not
    // keep them; the expected models below show what they turn into.
    Arrow arrow = Arrow::Mocks::mock();
    arrow.lineWidth = 9;
    Arrow secondArrow = Arrow::Mocks::mock();
    secondArrow.color = ModelColor(0.1, 0.2, 0.3, 0.4);
    Rect highlight = Rect::Mocks::mockHighlight();
    highlight.lineWidth = 12;
    Pen pen = Pen::Mocks::mock();
    pen.lineWidth = 1;
    Text text = Text::Mocks::mockText1();
    text.displayEmojiPicker = true;
    text.legibilityEffectEnabled = true;
    text.style = TextParams::randomFont();
    const Rect regular = Rect::Mocks::mockRegular();
    const Rect obfuscate = Rect::Mocks::mockObfuscate();
    const Number number = Number::Mocks::mock();

    // The kinds are mixed on purpose, with the two arrows far apart, so that the regrouping is
    // visible.
    const std::vector<AnnotationModel> written{text, highlight, arrow, number, pen, regular, obfuscate, secondArrow};
    const SortedDataDeserializationResult result = read(JSONSerializer::serializeToSortedData(written).value());

    Arrow arrowRead = arrow;
    arrowRead.lineWidth = 5;
    Rect highlightRead = highlight;
    highlightRead.lineWidth = 5;
    Pen penRead = pen;
    penRead.lineWidth = 5;
    Text textRead = text;
    textRead.displayEmojiPicker = false;
    const std::vector<AnnotationModel> expected{arrowRead, secondArrow, penRead,  regular,
                                                obfuscate, highlightRead, number, textRead};
    EXPECT_EQ(result.models(), expected);
    EXPECT_EQ(result.commonStyle(), TextParams::empty());
}

TEST_F(JSONSerializerTest, RectanglesAreWrittenWithTheirStoredCorners)
{
    const Rect rect = Rect::Mocks::mockRegular();
    // Looks at the converter's result before it becomes bytes, where the arrays can be checked as
    // structs.
    const JSONSortedModel document = JSONModelsConverter::sortedModel({rect, Rect::Mocks::mockHighlight2()});
    ASSERT_EQ(document.rects.size(), 1U);
    // The origin keeps the larger y, 120 against 100: the corners are stored as drawn and not as a
    // normalised box.
    EXPECT_EQ(document.rects[0], (JSONOriginToModel{rect.id, rect.color, 0, {80, 120}, {100, 100}}));
    EXPECT_EQ(document.highlights.size(), 1U);
    EXPECT_TRUE(document.obfuscates.empty());
    EXPECT_EQ(document.style, TextParams::empty());
}

TEST_F(JSONSerializerTest, TextStylesFillTheirGapsFromTheDocumentStyle)
{
    const SortedDataDeserializationResult result = read(textDocument);
    ASSERT_EQ(result.models().size(), 3U);
    TextParams common;
    common.fontName = QStringLiteral("DejaVuSans");
    common.fontSize = 20;
    common.shadowBlur = 2;
    // The document style is also returned by itself, next to the texts it was merged into.
    EXPECT_EQ(result.commonStyle(), common);

    // The text names its own font and outline width, and both win. It sets neither size nor
    // shadow, so 20 and 2 come from the document style.
    const Text& own = *result.models()[0].as<Text>();
    EXPECT_EQ(own.style.fontName, QStringLiteral("DejaVuSans-Bold"));
    EXPECT_EQ(own.style.fontSize, 20);
    EXPECT_EQ(own.style.outlineWidth, -3);
    EXPECT_EQ(own.style.shadowBlur, 2);
    EXPECT_EQ(own.to, (AnnotationPoint{110, 60}));
    EXPECT_TRUE(own.legibilityEffectEnabled);
    EXPECT_FALSE(own.displayEmojiPicker);
    EXPECT_EQ(own.zPosition, 4);
}

TEST_F(JSONSerializerTest, ATextWithoutEndPointEndsAtItsMeasuredSize)
{
    const SortedDataDeserializationResult result = read(textDocument);
    ASSERT_EQ(result.models().size(), 3U);

    const Text& measured = *result.models()[1].as<Text>();
    // Measured with the style after merging, since the text's own style is empty and has no font
    // or size to measure with.
    const QSizeF twoLines = TextLayoutHelper::textFrame(QStringLiteral("Two\nlines"), measured.style.attributes(), true);
    EXPECT_EQ(measured.style, result.commonStyle());
    // The end point is the origin (10, 20) plus the measured width and height.
    EXPECT_EQ(measured.to, (AnnotationPoint{10 + twoLines.width(), 20 + twoLines.height()}));
    // More than twice the font size of 20, which shows that the line break was counted and two
    // lines were measured.
    EXPECT_GT(twoLines.height(), 40);

    // A text of nothing but spaces gets the size of a single letter "a". Its own font size of 40
    // wins over the 20 of the document, and as its origin is (0, 0) the end point equals that
    // size.
    const Text& blank = *result.models()[2].as<Text>();
    const QSizeF letter = TextLayoutHelper::textFrame(QStringLiteral("a"), blank.style.attributes(), false);
    EXPECT_EQ(blank.style.fontSize, 40);
    EXPECT_EQ(blank.to, (AnnotationPoint{letter.width(), letter.height()}));
}

TEST_F(JSONSerializerTest, ReadsFilesOnTheCallersThreadAndInTheBackground)
{
    const std::vector<AnnotationModel> models{Number::Mocks::mock(), Pen::Mocks::mock()};
    // Pairs each file with the number of models expected from it.
    const std::pair<QUrl, size_t> files[] = {
        {writeFile(QStringLiteral("figures.json"), JSONSerializer::serializeToSortedData(models).value()), 2},
        // Texts without an end point are measured on the reading thread.
        {writeFile(QStringLiteral("texts.json"), textDocument), 3},
    };
    for (const auto& [url, count] : files) {
        const JSONSerializer::DeserializationResult direct = JSONSerializer::deserializeFromFile(url);
        ASSERT_TRUE(direct.isSuccess());
        EXPECT_EQ(direct.value().models().size(), count);

        const JSONSerializer::DeserializationResult background = readInBackground(url);
        ASSERT_TRUE(background.isSuccess());
        // Both documents store an id for every record. Otherwise each read would make up new ids
        // and the two results could not be equal.
        EXPECT_EQ(background.value().models(), direct.value().models());
    }
    // The number was written first, but pens come before numbers when reading, so the first model
    // is the pen, models[1].
    EXPECT_EQ(JSONSerializer::deserializeFromFile(files[0].first).value().models().at(0).id(), models[1].id());
}

TEST_F(JSONSerializerTest, FileFailuresKeepTheirKindAndReason)
{
    const QUrl missing = QUrl::fromLocalFile(QDir::home().filePath(QStringLiteral("missing.json")));
    // This file can be read and is valid JSON but lacks six of the required arrays, so the failure
    // is one of decoding and not of reading.
    const QUrl broken = writeFile(QStringLiteral("broken.json"), R"({"style":{},"texts":[]})");
    struct Case {
        QUrl url;
        SerializerError::Kind kind;
    };
    // A URL that is not a local file counts as a read failure, the same kind as a file that does
    // not exist.
    const Case cases[] = {
        {missing, SerializerError::Kind::fileRead},
        {QUrl(QStringLiteral("http://127.0.0.1/annotations.json")), SerializerError::Kind::fileRead},
        {broken, SerializerError::Kind::decoding},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.url.toString().toStdString());
        const JSONSerializer::DeserializationResult direct = JSONSerializer::deserializeFromFile(testCase.url);
        ASSERT_TRUE(direct.isFailure());
        EXPECT_EQ(direct.error().kind, testCase.kind);
        EXPECT_FALSE(direct.error().reason.isEmpty());

        const JSONSerializer::DeserializationResult background = readInBackground(testCase.url);
        ASSERT_TRUE(background.isFailure());
        // Comparing whole errors ensures that the background path passes on the reason as well as
        // the kind.
        EXPECT_EQ(background.error(), direct.error());
    }
}

// A pipe would be waited on for ever and /dev/zero read without end.
TEST_F(JSONSerializerTest, WhatIsNoFileIsAReadFailureAtOnce)
{
    // The folder and what the cases put into it are removed when the test ends.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const testing::NotAFile& kind : testing::notAFileKinds()) {
        SCOPED_TRACE(kind.name);
        // The kind's name serves as the file name; a slash in it would point into a subfolder that
        // does not exist, so it becomes a dash.
        const QString path = folder.filePath(QString::fromLatin1(kind.name).replace(QLatin1Char('/'), QLatin1Char('-')));
        kind.make(path);

        const JSONSerializer::DeserializationResult read = JSONSerializer::deserializeFromFile(QUrl::fromLocalFile(path));

        ASSERT_TRUE(read.isFailure());
        EXPECT_EQ(read.error().kind, SerializerError::Kind::fileRead);
    }
}

} // namespace
} // namespace orvel
