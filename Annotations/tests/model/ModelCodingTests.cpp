/*
 * Pins the JSON form of the annotation models in both directions: the exact bytes on writing, an
 * equal model on reading, and a failure for members that are missing or of the wrong kind.
 * Expected texts are compared byte for byte, so member order, number format and escaping all
 * count. The figure and text models need each of their keys, while TextParams takes an absent or
 * null member as unset; the two test groups keep those rules apart. Encoding and decoding both
 * hand back a Result, and the error's reason is searched for the key or value at fault.
 */
#include "Annotations/model/ModelCoding.h"
#include "Annotations/tests/model/TestPrinters.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace orvel {
namespace {

// The models' own forms: every key required, written in field order.

const ModelColor red{1, 0, 0, 1};

TEST(ModelCodingTest, EachModelWritesItsFieldsInOrder)
{
    // Each pair holds an encoded model and the whole text expected for it. The slash in the id A/1
    // is written as \/, a whole double such as 5 has no decimal point, and 80.5 keeps its
    // fraction. A Rect writes its type first, as a word. The Text names only four of its members,
    // so zPosition 10, the empty style object and the two false flags are the defaults of the
    // type.
    const std::pair<Result<QByteArray, CodingError>, const char*> cases[] = {
        {encodeJson(Arrow{QStringLiteral("A/1"), red, 2, 5, {10, 10}, {80, 80.5}}),
         R"({"id":"A\/1","color":{"red":1,"green":0,"blue":0,"alpha":1},"zPosition":2,"lineWidth":5,)"
         R"("origin":{"x":10,"y":10},"to":{"x":80,"y":80.5}})"},
        {encodeJson(Number{QStringLiteral("N"), red, 10, {1, 2}, {3, 4}, -7}),
         R"({"id":"N","color":{"red":1,"green":0,"blue":0,"alpha":1},"zPosition":10,)"
         R"("origin":{"x":1,"y":2},"to":{"x":3,"y":4},"value":-7})"},
        {encodeJson(Pen{QStringLiteral("P"), red, 0, {{1, 2}, {3, 4}}, 0.5}),
         R"({"id":"P","color":{"red":1,"green":0,"blue":0,"alpha":1},"zPosition":0,)"
         R"("points":[{"x":1,"y":2},{"x":3,"y":4}],"lineWidth":0.5})"},
        {encodeJson(Rect{RectModelType::highlight, QStringLiteral("R"), red, 0, 5, {1, 2}, {3, 4}}),
         R"({"rectType":"highlight","id":"R","color":{"red":1,"green":0,"blue":0,"alpha":1},"zPosition":0,)"
         R"("lineWidth":5,"origin":{"x":1,"y":2},"to":{"x":3,"y":4}})"},
        {encodeJson(Text{.id = QStringLiteral("T"), .text = QStringLiteral("Hi"), .origin = {1, 2}, .to = {3, 4}}),
         R"({"id":"T","zPosition":10,"style":{},"legibilityEffectEnabled":false,"text":"Hi",)"
         R"("origin":{"x":1,"y":2},"to":{"x":3,"y":4},"displayEmojiPicker":false})"},
    };
    for (const auto& [written, expected] : cases)
        EXPECT_EQ(written.value(), QByteArray(expected));
}

TEST(ModelCodingTest, WritingThenReadingGivesTheSameModel)
{
    Text text = Text::Mocks::mockText1();
    // Both flags are false by default, so they are turned on here: a reader that skipped them
    // could not still give an equal model.
    text.displayEmojiPicker = true;
    text.legibilityEffectEnabled = true;
    // A random style has all its optional fields set, so the nested style object makes the trip
    // with nothing left out. Colours compare exactly, so the writer must give enough digits to
    // bring each double back unchanged.
    text.style = TextParams::randomFont();

    const Arrow arrow = Arrow::Mocks::mock();
    EXPECT_EQ(decodeJson<Arrow>(encodeJson(arrow).value()).value(), arrow);
    const Number number = Number::Mocks::mock();
    EXPECT_EQ(decodeJson<Number>(encodeJson(number).value()).value(), number);
    const Pen pen = Pen::Mocks::mock();
    EXPECT_EQ(decodeJson<Pen>(encodeJson(pen).value()).value(), pen);
    const Rect rect = Rect::Mocks::mockObfuscate();
    EXPECT_EQ(decodeJson<Rect>(encodeJson(rect).value()).value(), rect);
    EXPECT_EQ(decodeJson<Text>(encodeJson(text).value()).value(), text);
}

// Reads the model's JSON form with one member taken out.
template<class Model>
Result<Model, CodingError> decodeWithout(const Model& model, const char* key)
{
    // Starting from the model's own encoding leaves the object valid in every other respect, so a
    // failure comes from the absent key. QJsonObject keeps its keys sorted, so the text is also
    // read in another order than the one the encoder writes.
    QJsonObject object = QJsonDocument::fromJson(encodeJson(model).value()).object();
    // Removing a key that is not there does nothing. A misspelt name in the lists below would
    // leave the object whole, the decode would succeed and the test would report it.
    object.remove(QLatin1String(key));
    return decodeJson<Model>(QJsonDocument(object).toJson());
}

TEST(ModelCodingTest, EveryKeyIsRequired)
{
    // These lists are written by hand, so a field added to a model needs its key added here too,
    // or its absence goes untested.
    for (const char* key : {"id", "color", "zPosition", "lineWidth", "origin", "to"})
        EXPECT_TRUE(decodeWithout(Arrow::Mocks::mock(), key).isFailure()) << key;
    for (const char* key : {"id", "color", "zPosition", "origin", "to", "value"})
        EXPECT_TRUE(decodeWithout(Number::Mocks::mock(), key).isFailure()) << key;
    for (const char* key : {"id", "color", "zPosition", "points", "lineWidth"})
        EXPECT_TRUE(decodeWithout(Pen::Mocks::mock(), key).isFailure()) << key;
    for (const char* key : {"rectType", "id", "color", "zPosition", "lineWidth", "origin", "to"})
        EXPECT_TRUE(decodeWithout(Rect::Mocks::mockRegular(), key).isFailure()) << key;
    for (const char* key :
         {"id", "zPosition", "style", "legibilityEffectEnabled", "text", "origin", "to", "displayEmojiPicker"}) {
        const Result<Text, CodingError> read = decodeWithout(Text::Mocks::mockText1(), key);
        // Stops before error() is asked of a result that holds a model. Text is held to more than
        // the other models: the reason must also name the missing key.
        ASSERT_TRUE(read.isFailure()) << key;
        EXPECT_TRUE(read.error().reason.contains(QLatin1String(key))) << read.error().reason.toStdString();
    }
}

TEST(ModelCodingTest, UnknownKeysAreIgnoredAndWrongValuesFail)
{
    // The key "value" belongs to Number. An Arrow that carries it still reads, and the extra
    // member is dropped.
    const QByteArray arrowWithValue =
        R"({"id":"A","color":{"red":1,"green":0,"blue":0,"alpha":1},"zPosition":0,"lineWidth":5,)"
        R"("origin":{"x":1,"y":2},"to":{"x":3,"y":4},"value":3})";
    EXPECT_EQ(decodeJson<Arrow>(arrowWithValue).value().id, QStringLiteral("A"));

    const QByteArray blurRect = R"({"rectType":"blur","id":"R","color":{"red":1,"green":0,"blue":0,"alpha":1},)"
                                R"("zPosition":0,"lineWidth":5,"origin":{"x":1,"y":2},"to":{"x":3,"y":4}})";
    const Result<Rect, CodingError> blur = decodeJson<Rect>(blurRect);
    ASSERT_TRUE(blur.isFailure());
    // The reason quotes the word that matched no rect type, so a log shows what the data held.
    EXPECT_TRUE(blur.error().reason.contains(QLatin1String("blur")));

    const QByteArray emptyPen = R"({"id":"P","color":{"red":1,"green":0,"blue":0,"alpha":1},"zPosition":0,)"
                                R"("points":[],"lineWidth":5})";
    // A pen without points is a valid model. The two lines after it work on copies, because
    // QByteArray::replace changes the array in place: first a number stands where a point object
    // belongs, then the id is the number 7.
    EXPECT_TRUE(decodeJson<Pen>(emptyPen).value().points.empty());
    EXPECT_TRUE(decodeJson<Pen>(QByteArray(emptyPen).replace("[]", "[3]")).isFailure());
    EXPECT_TRUE(decodeJson<Pen>(QByteArray(emptyPen).replace("\"P\"", "7")).isFailure());
}

TEST(TextParamsCodingTest, OnlySetFieldsAreWrittenUnderTheirKeys)
{
    EXPECT_EQ(encodeJson(TextParams::empty()).value(), "{}");
    EXPECT_EQ(encodeJson(TextParams::defaultFont()).value(), R"({"font_name":"HelveticaNeue-Bold","font_size":30})");

    // The values follow the field order of TextParams, which is also the order of the keys
    // written. The outline colour is all zeros yet appears in full, because a set colour of zeros
    // is not the same as an unset one. Violet's red is 96 / 255, written as 0.3764705882352941.
    const TextParams full{QStringLiteral("DejaVuSans"), 12.5, red, -2, ModelColors::zero, ModelColors::violet, 1, -1, 3};
    EXPECT_EQ(encodeJson(full).value(),
              R"({"font_name":"DejaVuSans","font_size":12.5,"foreground_color":{"red":1,"green":0,"blue":0,"alpha":1},)"
              R"("outline_width":-2,"outline_color":{"red":0,"green":0,"blue":0,"alpha":0},)"
              R"("shadow_color":{"red":0.3764705882352941,"green":0.3803921568627451,"blue":0.9294117647058824,"alpha":1},)"
              R"("shadow_offset_x":1,"shadow_offset_y":-1,"shadow_blur":3})");
    EXPECT_EQ(decodeJson<TextParams>(encodeJson(full).value()).value(), full);
}

TEST(TextParamsCodingTest, MissingOrNullMembersAreUnsetAndWrongKindsFail)
{
    EXPECT_EQ(decodeJson<TextParams>("{}").value(), TextParams::empty());
    EXPECT_EQ(decodeJson<TextParams>(R"({"font_name":null,"font_size":null,"other":1})").value(), TextParams::empty());
    // Leniency covers absence only. A member that is present must have the right kind: "30" in
    // quotes is not a size, true is not a blur, an array is not a colour, and a colour without
    // alpha fails the whole style.
    for (const char* wrong : {R"({"font_name":3})", R"({"font_size":"30"})", R"({"foreground_color":[1,0,0,1]})",
                              R"({"shadow_color":{"red":1,"green":0,"blue":0}})", R"({"shadow_blur":true})"}) {
        EXPECT_TRUE(decodeJson<TextParams>(wrong).isFailure()) << wrong;
    }
}

} // namespace
} // namespace orvel
