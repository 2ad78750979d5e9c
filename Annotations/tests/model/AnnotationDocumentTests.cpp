/*
 * Pins down the JSON form of an annotation document by writing models to bytes, reading bytes
 * back, and handing the reader input it has to refuse. Most inputs are built as text: one record
 * is spliced into an array of a constant empty document, and a test varies that record by
 * replacing a piece of it or adding members. Two fixture helpers take the outcome from there, one
 * returning the models that were read, the other requiring a decoding error with a reason. The
 * round-trip tests feed the writer's own output to the same reading helper.
 */
#include "Annotations/model/JSONSerializer.h"
#include "Annotations/model/JSONSortedModel.h"
#include "Annotations/tests/model/TestFonts.h"
#include "Annotations/tests/model/TestPrinters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orvel {
namespace {

// The annotation document as a format: what the writer produces and what the
// reader accepts or refuses.

const QByteArray emptyDocument =
    R"({"style":{},"texts":[],"arrows":[],"pens":[],"rects":[],"obfuscates":[],"highlights":[],"numbers":[]})";

// Green is a fraction, so a reader that cut components down to whole numbers would show up in
// ReadsLiteralsAsTheirValues, which expects 0.5.
const char* const colour = R"({"red":1,"green":0.5,"blue":0,"alpha":1})";

// The empty document with one array holding the record.
QByteArray documentWith(const char* array, const QByteArray& record)
{
    // The constant is copied first because replace() edits in place. The pattern takes in the
    // quotes and the empty brackets, so "pens" turns "pens":[] into "pens":[record]; a name the
    // document lacks matches nothing and gives back the empty document unchanged.
    return QByteArray(emptyDocument).replace(QByteArray("\"") + array + "\":[]",
                                             QByteArray("\"") + array + "\":[" + record + "]");
}

// The extra text goes in just before the closing brace, so it has to begin with a comma, as in
// ,"id":7. Without it the record has no id, which the reader allows.
QByteArray arrowRecord(const QByteArray& extra = {})
{
    // The first literal is wrapped in a QByteArray because two plain character pointers cannot be
    // joined with +.
    return QByteArray(R"({"color":)") + colour + R"(,"zPosition":3,"origin":{"x":1,"y":2},"to":{"x":3,"y":4})"
           + extra + "}";
}

// Accepts a UUID in upper-case hexadecimal without braces; lower-case digits or surrounding text
// make it fail.
bool isFreshId(const QString& id)
{
    // Static, so the pattern is built once and reused by later calls.
    static const QRegularExpression uuid(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    return uuid.match(id).hasMatch();
}

class AnnotationDocumentTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so a test never runs without its
    // fonts.
    void SetUp() override { ASSERT_TRUE(testing::loadTestFonts()); }

    // A failed read is recorded with the reader's reason and yields an empty vector, and the
    // calling test goes on. Callers therefore check the size or index with at(), which throws
    // instead of reading past the end.
    static std::vector<AnnotationModel> read(const QByteArray& document)
    {
        const JSONSerializer::DeserializationResult result = JSONSerializer::deserializeFromSortedData(document);
        EXPECT_TRUE(result.isSuccess()) << (result.isFailure() ? result.error().reason.toStdString() : "");
        return result.isSuccess() ? result.value().models() : std::vector<AnnotationModel>{};
    }

    // ASSERT_TRUE leaves only this helper, so a caller looping over documents still tries the
    // rest. The document is printed on failure because the loop gives no other hint which one was
    // accepted.
    static void expectDecodingFailure(const QByteArray& document)
    {
        const JSONSerializer::DeserializationResult result = JSONSerializer::deserializeFromSortedData(document);
        ASSERT_TRUE(result.isFailure()) << document.toStdString();
        EXPECT_EQ(result.error().kind, SerializerError::Kind::decoding);
        EXPECT_FALSE(result.error().reason.isEmpty());
    }
};

TEST_F(AnnotationDocumentTest, NoModelsWriteTheEmptyDocumentWhichReadsAsNothing)
{
    // The comparison is by bytes, not by parsed JSON, so it also fixes the member order and the
    // absence of white space.
    EXPECT_EQ(JSONSerializer::serializeToSortedData({}).value(), emptyDocument);
    const JSONSerializer::DeserializationResult result = JSONSerializer::deserializeFromSortedData(emptyDocument);
    ASSERT_TRUE(result.isSuccess());
    EXPECT_TRUE(result.value().models().empty());
    EXPECT_EQ(result.value().commonStyle(), TextParams::empty());
}

// The stored form, member by member: documents written earlier read back and
// documents written now read in earlier versions.
TEST_F(AnnotationDocumentTest, EveryKindIsWrittenWithItsMembersInTheirOrder)
{
    const ModelColor red{1, 0, 0, 1};
    // Two style members are set and the expected text names just those two: an unset member is
    // left out, not written as null.
    TextParams style;
    style.fontName = QStringLiteral("DejaVuSans");
    style.shadowBlur = 2;
    // The z positions run from 1 to 7 so that a record landing in the wrong array shows. The line
    // widths of 9 and the emoji picker flag have no counterpart in the expected text, because the
    // document does not store them.
    const std::vector<AnnotationModel> models{
        Text{.id = QStringLiteral("T"), .zPosition = 7, .style = style, .legibilityEffectEnabled = true,
             .text = QStringLiteral("Hi"), .origin = {1, 2}, .to = {3, 4}, .displayEmojiPicker = true},
        Arrow{QStringLiteral("A"), red, 1, 9, {1, 2}, {3, 4}},
        Pen{QStringLiteral("P"), red, 2, {{1, 2}, {3, 4}}, 9},
        Rect{RectModelType::regular, QStringLiteral("R"), red, 3, 9, {1, 2}, {3, 4}},
        Rect{RectModelType::obfuscate, QStringLiteral("O"), red, 4, 9, {1, 2}, {3, 4}},
        Rect{RectModelType::highlight, QStringLiteral("H"), red, 5, 9, {1, 2}, {3, 4}},
        Number{QStringLiteral("N"), red, 6, {1, 2}, {3, 4}, 8},
    };
    const QByteArray redJson = R"({"red":1,"green":0,"blue":0,"alpha":1})";
    const QByteArray corners = R"("origin":{"x":1,"y":2},"to":{"x":3,"y":4})";
    // Arrows and the three kinds of rectangle share one record layout; only the id and the z
    // position differ between them here.
    const auto originTo = [&](const char* id, int z) {
        return "{\"id\":\"" + QByteArray(id) + "\",\"color\":" + redJson + ",\"zPosition\":" + QByteArray::number(z) + ","
               + corners + "}";
    };
    const QByteArray expected =
        R"({"style":{},"texts":[{"id":"T","zPosition":7,)" + corners
        + R"(,"text":"Hi","style":{"font_name":"DejaVuSans","shadow_blur":2},"legibilityEffectEnabled":true}],)"
        + R"("arrows":[)" + originTo("A", 1) + R"(],"pens":[{"id":"P","color":)" + redJson
        + R"(,"zPosition":2,"points":[{"x":1,"y":2},{"x":3,"y":4}]}],"rects":[)" + originTo("R", 3)
        + R"(],"obfuscates":[)" + originTo("O", 4) + R"(],"highlights":[)" + originTo("H", 5)
        + R"(],"numbers":[{"id":"N","color":)" + redJson + R"(,"zPosition":6,)" + corners + R"(,"number":8}]})";
    // Compared as std::string so that a mismatch is shown as readable text.
    EXPECT_EQ(JSONSerializer::serializeToSortedData(models).value().toStdString(), expected.toStdString());
}

// The fixture already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class MissingMemberTest : public AnnotationDocumentTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(MissingMemberTest, EveryTopLevelMemberIsRequired)
{
    // Starts from a document that holds a record, so that what is refused is the one change made
    // below and not a document without content.
    QJsonObject document = QJsonDocument::fromJson(documentWith("arrows", arrowRecord())).object();
    document.remove(QLatin1String(GetParam()));
    expectDecodingFailure(QJsonDocument(document).toJson());
    // Null is tried after absence: a member that is present but null counts as missing too.
    document.insert(QLatin1String(GetParam()), QJsonValue::Null);
    expectDecodingFailure(QJsonDocument(document).toJson());
}

// Gives one test for each of the eight members of emptyDocument. A member added to the format is
// covered here once its name joins the list.
INSTANTIATE_TEST_SUITE_P(Members, MissingMemberTest,
                         ::testing::Values("style", "texts", "arrows", "pens", "rects", "obfuscates", "highlights",
                                           "numbers"));

TEST_F(AnnotationDocumentTest, RefusesMalformedDocuments)
{
    // NUMBER is a placeholder for the tests below. The replacement is case-sensitive, so the
    // lower-case member name "number" stays as it is.
    const QByteArray numberRecord = QByteArray(R"({"id":"N","color":)") + colour
                                    + R"(,"zPosition":1,"origin":{"x":1,"y":2},"to":{"x":3,"y":4},"number":NUMBER})";
    // Each case breaks one rule. The fourth loses its closing brace. 9223372036854775808 is one
    // more than a signed 64-bit integer can hold, and 1e999 is beyond the largest double, about
    // 1.8e308. The pen has no points member, and the text has no legibilityEffectEnabled; its
    // absent "to" would be allowed, since texts without an end point are measured.
    const QByteArray cases[] = {
        "",
        "not json",
        "[]",
        emptyDocument.left(emptyDocument.size() - 1),
        documentWith("numbers", QByteArray(numberRecord).replace("NUMBER", "2.5")),
        documentWith("numbers", QByteArray(numberRecord).replace("NUMBER", "9223372036854775808")),
        documentWith("numbers", QByteArray(numberRecord).replace("NUMBER", "\"2\"")),
        documentWith("arrows", arrowRecord().replace(R"(,"alpha":1)", "")),
        documentWith("arrows", arrowRecord().replace(R"("zPosition":3)", R"("zPosition":null)")),
        documentWith("arrows", arrowRecord().replace(R"("zPosition":3)", R"("zPosition":"3")")),
        documentWith("arrows", arrowRecord().replace(R"("zPosition":3)", R"("zPosition":1e999)")),
        documentWith("arrows", arrowRecord(R"(,"id":7)")),
        documentWith("arrows", "[]"),
        documentWith("pens", R"({"color":{"red":1,"green":0,"blue":0,"alpha":1},"zPosition":0})"),
        documentWith("texts", R"({"zPosition":0,"origin":{"x":0,"y":0},"text":"a","style":{}})"),
        QByteArray(emptyDocument).replace(R"("style":{})", R"("style":{"font_size":"big"})"),
    };
    for (const QByteArray& document : cases)
        expectDecodingFailure(document);
}

TEST_F(AnnotationDocumentTest, ReadsLiteralsAsTheirValues)
{
    // -9007199254740993 is -(2^53 + 1), which a double cannot hold: it would round to
    // -9007199254740992. The test passes only if the value is read as an integer and not by way of
    // a double.
    const QByteArray numberRecord = QByteArray(R"({"id":"N","color":)") + colour
                                    + R"(,"zPosition":3,"origin":{"x":1,"y":2},"to":{"x":3,"y":4},"number":-9007199254740993})";
    const std::vector<AnnotationModel> models = read(documentWith("numbers", numberRecord));
    ASSERT_EQ(models.size(), 1U);
    // as() gives null for another kind and is not checked here; the size check above only
    // guarantees that models[0] exists.
    const Number& number = *models[0].as<Number>();
    EXPECT_EQ(number.value, -9007199254740993LL);
    EXPECT_EQ(number.zPosition, 3.0);
    EXPECT_EQ(number.color, ModelColor(1, 0.5, 0, 1));
}

TEST_F(AnnotationDocumentTest, AnAbsentOrNullIdGetsAFreshOneOnEveryRead)
{
    // The same bytes are read twice, so the differing ids must come from the reader and not from
    // the document.
    for (const QByteArray& record : {arrowRecord(), arrowRecord(R"(,"id":null)")}) {
        const QByteArray document = documentWith("arrows", record);
        const QString first = read(document).at(0).id();
        const QString second = read(document).at(0).id();
        EXPECT_TRUE(isFreshId(first)) << first.toStdString();
        EXPECT_NE(first, second);
    }
    // A stored id is kept as it stands, even one that is not a UUID.
    const QByteArray withId = documentWith("arrows", arrowRecord(R"(,"id":"kept")"));
    EXPECT_EQ(read(withId).at(0).id(), QStringLiteral("kept"));
}

TEST_F(AnnotationDocumentTest, ExtraMembersAreIgnoredAndLineWidthsReadAsFive)
{
    const std::vector<AnnotationModel> models =
        read(documentWith("arrows", arrowRecord(R"(,"lineWidth":12,"kind":"arrow")")));
    ASSERT_EQ(models.size(), 1U);
    // The 12 in the record is ignored like the unknown member, and the model gets the width of 5.
    EXPECT_EQ(models[0].lineWidth(), 5);
}

TEST_F(AnnotationDocumentTest, EmptyPenPointsAndEmptyTextStylesRead)
{
    const QByteArray pen = QByteArray(R"({"color":)") + colour + R"(,"zPosition":0,"points":[]})";
    // An empty points array is valid, while a pen without the member is refused in
    // RefusesMalformedDocuments.
    EXPECT_TRUE(read(documentWith("pens", pen)).at(0).points().empty());

    const QByteArray text =
        R"({"zPosition":0,"origin":{"x":0,"y":0},"to":{"x":9,"y":9},"text":"a","style":{},"legibilityEffectEnabled":true})";
    const std::vector<AnnotationModel> models = read(documentWith("texts", text));
    ASSERT_EQ(models.size(), 1U);
    // The style stays empty because the document's own style, which fills gaps in a text's style,
    // is empty as well.
    EXPECT_EQ(models[0].as<Text>()->style, TextParams::empty());
    EXPECT_TRUE(models[0].as<Text>()->legibilityEffectEnabled);
}

TEST_F(AnnotationDocumentTest, SlashesAreWrittenEscapedAndReadBackUnchanged)
{
    Text text = Text::Mocks::mockText1();
    // Covers what JSON must escape (quotes, newline, backslash, a control character), the slash,
    // which need not be escaped but is, and characters outside ASCII.
    text.text = QStringLiteral("a/b \"quoted\"\n\\ ünï 🙂 ") + QChar(0x01);
    const QByteArray written = JSONSerializer::serializeToSortedData({text}).value();
    // In the raw literal \n is a backslash and a letter, the escaped form of the newline in the
    // text.
    EXPECT_TRUE(written.contains(R"(a\/b \"quoted\"\n\\ )")) << written.toStdString();
    EXPECT_FALSE(written.contains("a/b"));
    EXPECT_TRUE(written.contains(R"(\u0001)"));
    EXPECT_EQ(read(written).at(0).as<Text>()->text, text.text);
}

TEST_F(AnnotationDocumentTest, WritingFailsOnNumbersJsonCannotHold)
{
    // JSON has no notation for these three values, so the writer has to report them instead of
    // producing a document.
    const double notFinite[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity()};
    for (double value : notFinite) {
        Arrow arrow = Arrow::Mocks::mock();
        arrow.zPosition = value;
        Text text = Text::Mocks::mockText1();
        text.style.shadowBlur = value;
        Pen pen = Pen::Mocks::mock();
        pen.points.push_back({1, value});
        // The bad value sits in a different place in each model: a z position, a style member and
        // a coordinate inside a list of points.
        for (const AnnotationModel& model : {AnnotationModel(arrow), AnnotationModel(text), AnnotationModel(pen)}) {
            // A valid number goes along with the bad model, which shows that one bad value fails
            // the whole write and that no partial document comes back.
            const Result<QByteArray, SerializerError> written =
                JSONSerializer::serializeToSortedData({Number::Mocks::mock(), model});
            ASSERT_TRUE(written.isFailure());
            EXPECT_EQ(written.error().kind, SerializerError::Kind::encoding);
            EXPECT_TRUE(written.error().reason.contains(QLatin1String("finite")));
        }
    }
    Rect rect = Rect::Mocks::mockHighlight();
    rect.origin.x = std::numeric_limits<double>::quiet_NaN();
    // The reason opens with the path to the value: array name, index within that array, then the
    // member.
    EXPECT_TRUE(JSONSerializer::serializeToSortedData({rect}).error().reason.startsWith(QLatin1String("highlights[0].origin.x")));
}

TEST_F(AnnotationDocumentTest, NumbersSurviveTheRoundTripExactly)
{
    // 0.1 and 1.0 / 3 have no exact binary form, so they come back equal only if enough digits are
    // written. 5e-324 is the smallest positive double and 1.7976931348623157e308 the largest
    // finite one.
    const double values[] = {0.1, 1.0 / 3, -0.0, 1e-300, 5e-324, 1.7976931348623157e308, 123456789.123456789, -2.5};
    for (double value : values) {
        Arrow arrow = Arrow::Mocks::mock();
        arrow.zPosition = value;
        arrow.origin = {value, -value};
        const AnnotationModel back = read(JSONSerializer::serializeToSortedData({arrow}).value()).at(0);
        // Exact equality is intended; a tolerance would hide digits lost in writing.
        EXPECT_EQ(back.zPosition(), value);
        EXPECT_EQ(back.origin(), (AnnotationPoint{value, -value}));
    }
}

} // namespace
} // namespace orvel
