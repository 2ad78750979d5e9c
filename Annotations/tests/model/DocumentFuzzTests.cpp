/*
 * Feeds the document reader input derived from fixed generator seeds and passes it all through one
 * check, which also counts the inputs that could be read. One helper changes the parsed JSON tree,
 * so its results are still well-formed and test the rules for members and types; the other edits
 * raw bytes and often breaks the syntax itself. The generator goes by reference through the
 * helpers, so an extra draw anywhere changes all the inputs after it.
 */
#include "Annotations/model/JSONSerializer.h"
#include "Annotations/tests/model/TestFonts.h"
#include "Annotations/tests/model/TestPrinters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <array>
#include <random>

namespace orvel {
namespace {

// The document reader on inputs nobody would write: mutated documents and
// plain noise. Every input must end in models or in a decoding error, and
// whatever reads must write and read again to the same models. The fuzz
// target does the same with libFuzzer's inputs; this runs in every test run,
// under the sanitizers, with the same inputs each time.

class DocumentFuzzTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(testing::loadTestFonts()); }

    // A document with every kind of record, optional members present and
    // absent, and styles with extreme sizes.
    static QByteArray seedDocument()
    {
        // Replaces the sample's style so that the seed also carries a style with a font.
        Text text = Text::Mocks::mockText1();
        text.style = TextParams::randomFont();
        const std::vector<AnnotationModel> models{Arrow::Mocks::mock(),        Pen::Mocks::mock(),
                                                  Rect::Mocks::mockRegular(),  Rect::Mocks::mockObfuscate(),
                                                  Rect::Mocks::mockHighlight(), Number::Mocks::mock(), text};
        QByteArray document = JSONSerializer::serializeToSortedData(models).value();
        // The two texts are inserted ahead of the one already written, which is why the inserted
        // piece ends in a comma. The first has no id and the second a null one, and neither has an
        // end point, so reading them takes the measuring path. The pattern relies on the writer
        // putting no white space into the document.
        return document.replace(
            R"("texts":[)",
            R"("texts":[{"zPosition":1,"origin":{"x":0,"y":0},"text":"wide\n\ttext","style":{"font_size":1e300},)"
            R"("legibilityEffectEnabled":false},{"id":null,"zPosition":1,"origin":{"x":0,"y":0},"text":"","style":)"
            R"({"font_size":-4,"font_name":"Helvetica-Bold"},"legibilityEffectEnabled":true},)");
    }

    // Replaces one value somewhere in the tree, or removes a member.
    static QJsonValue mutated(const QJsonValue& value, std::mt19937& random, int depth)
    {
        // Holds values of every JSON type, among them numbers that are fractional, huge or zero,
        // so that a replacement is often of the wrong type for its place.
        const std::array<QJsonValue, 9> replacements{QJsonValue::Null, QJsonValue(true), QJsonValue(2.5),
                                                     QJsonValue(-1e308), QJsonValue(qint64(1) << 62),
                                                     QJsonValue(QStringLiteral("/")), QJsonValue(QJsonArray{1, 2}),
                                                     QJsonValue(QJsonObject{}), QJsonValue(0)};
        // Follows one random child per level until it meets a plain value, an empty container or
        // depth 8, and replaces what it finds there. The emptiness check also keeps the modulo
        // below from dividing by zero.
        if (value.isObject() && !value.toObject().isEmpty() && depth < 8) {
            QJsonObject object = value.toObject();
            const QString key = object.keys().at(int(random() % object.size()));
            // One time in six the member is removed. Otherwise the changed child has to be
            // inserted again, because toObject() returned a copy of the tree's object.
            if (random() % 6 == 0)
                object.remove(key);
            else
                object.insert(key, mutated(object.value(key), random, depth + 1));
            return object;
        }
        if (value.isArray() && !value.toArray().isEmpty() && depth < 8) {
            QJsonArray array = value.toArray();
            const qsizetype index = qsizetype(random() % array.size());
            array.replace(index, mutated(array.at(index), random, depth + 1));
            return array;
        }
        return replacements.at(random() % replacements.size());
    }

    // Takes the bytes by value, so the caller's seed stays intact for the next round.
    static QByteArray mutatedBytes(QByteArray bytes, std::mt19937& random)
    {
        const std::array<QByteArray, 10> tokens{"{", "}", "[", "]", "\"", ":", ",", "null", "1e999", "\\u0000"};
        const int edits = 1 + int(random() % 4);
        // A cut at position 0 can empty the input, and the random position needs at least one
        // byte, so the loop stops there.
        for (int edit = 0; edit < edits && !bytes.isEmpty(); ++edit) {
            const qsizetype at = qsizetype(random() % bytes.size());
            switch (random() % 4) {
            case 0:
                bytes[at] = char(random() % 256);
                break;
            case 1:
                bytes.insert(at, tokens.at(random() % tokens.size()));
                break;
            case 2:
                // Removes up to 15 bytes; near the end it takes just what is left.
                bytes.remove(at, qsizetype(random() % 16));
                break;
            default:
                bytes.truncate(at);
            }
        }
        return bytes;
    }

    // Checks one input. The assertions leave only this function, so the loops that call it ask
    // HasFatalFailure() before going on.
    void checkReaderOn(const QByteArray& input)
    {
        const JSONSerializer::DeserializationResult first = JSONSerializer::deserializeFromSortedData(input);
        if (first.isFailure()) {
            ASSERT_EQ(first.error().kind, SerializerError::Kind::decoding) << input.toStdString();
            return;
        }
        ++m_documentsRead;
        const Result<QByteArray, SerializerError> rewritten =
            JSONSerializer::serializeToSortedData(first.value().models());
        ASSERT_TRUE(rewritten.isSuccess()) << input.toStdString();
        const JSONSerializer::DeserializationResult second = JSONSerializer::deserializeFromSortedData(rewritten.value());
        ASSERT_TRUE(second.isSuccess()) << rewritten.value().toStdString();
        // Compares the two sets of models and not the bytes with the input, because reading fills
        // in ids, end points and line widths that the input may lack or state differently.
        ASSERT_EQ(second.value().models(), first.value().models()) << input.toStdString();
    }

    // GoogleTest makes a new fixture object for each test, so the count starts at zero every time.
    int m_documentsRead = 0;
};

TEST_F(DocumentFuzzTest, StructurallyMutatedDocumentsReadOrFailCleanly)
{
    std::mt19937 random(9);
    const QJsonObject seed = QJsonDocument::fromJson(seedDocument()).object();
    ASSERT_FALSE(seed.isEmpty());
    checkReaderOn(seedDocument());
    for (int round = 0; round < 300; ++round) {
        // Each round starts again from the seed, so changes do not pile up beyond the three of one
        // round.
        QJsonValue document = seed;
        const int mutations = 1 + int(random() % 3);
        for (int mutation = 0; mutation < mutations; ++mutation)
            document = mutated(document, random, 0);
        checkReaderOn(QJsonDocument(document.toObject()).toJson(QJsonDocument::Compact));
        if (::testing::Test::HasFatalFailure())
            return;
    }
    // A refused input passes the check as well, so without this minimum the test could succeed
    // with the rewriting part hardly run.
    EXPECT_GT(m_documentsRead, 20) << "too few mutations kept the document readable to test writing it again";
}

TEST_F(DocumentFuzzTest, ByteMutationsAndNoiseReadOrFailCleanly)
{
    std::mt19937 random(17);
    const QByteArray seed = seedDocument();
    for (int round = 0; round < 300; ++round) {
        checkReaderOn(mutatedBytes(seed, random));
        if (::testing::Test::HasFatalFailure())
            return;
    }
    for (int round = 0; round < 100; ++round) {
        // The length runs from 0 to 199, so empty input is possible too.
        QByteArray noise(qsizetype(random() % 200), '\0');
        for (char& byte : noise)
            byte = char(random() % 256);
        checkReaderOn(noise);
    }
    // 5000 arrays inside one another stand where the style object belongs. Nesting this deep has
    // to end in an ordinary result, not in an exhausted stack.
    const QByteArray deep = QByteArray(5000, '[') + QByteArray(5000, ']');
    checkReaderOn(QByteArray(R"({"style":)") + deep + "}");
}

} // namespace
} // namespace orvel
