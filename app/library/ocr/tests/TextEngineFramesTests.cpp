/*
 * Checks the byte frames that carry pictures to the text engine's worker and readings back. Valid
 * requests and replies are written and read again, and must come out equal. The refusal tests
 * begin with a valid payload and damage one thing in it, by offset or by length, so the offsets
 * below have to follow the layout the frames are written in.
 */
#include "app/library/ocr/TextEngineFrames.h"

#include <QRect>

#include <cstring>
#include <functional>

#include <gtest/gtest.h>

using namespace orvel;

namespace {

// Drops the four bytes in front of the payload, since readReply and readRequest take the payload
// alone. The frame must hold at least those four bytes.
QByteArray payloadOf(const QByteArray& frame)
{
    return frame.sliced(sizeof(quint32));
}

TextEngineFrames::Reply sampleReply()
{
    // Covers the uneven cases: text beyond ASCII, an empty box between two filled ones, and a line
    // without boxes. The failure keeps its default, which the round trip expects to be none.
    TextEngineFrames::Reply reply;
    reply.startedEngines = 3;
    reply.reading.lines = {{QStringLiteral("Grüße an team@example.org"), {QRect(1, 2, 3, 4), QRect(), QRect(5, 6, 7, 8)}},
                           {QStringLiteral("Invoice total"), {}}};
    return reply;
}

// The request's whole payload: its head and the pixels after it.
QByteArray requestPayload(const QImage& image)
{
    TextRecognitionRequest request;
    request.setRecognitionLanguages({QStringLiteral("eng"), QStringLiteral("deu")});
    request.setRecognitionLevel(TextRecognitionLevel::fast);
    const std::optional<QByteArray> head = TextEngineFrames::requestHead(image, request, QStringLiteral("/data"), true);
    if (!head)
        return {};
    // The pixels follow the head as they lie in memory, row padding included: sizeInBytes() is
    // bytes per line times height.
    return payloadOf(*head) + QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
}

void overwrite(QByteArray& bytes, qsizetype at, qint64 value, size_t size)
{
    // Copies the first bytes of the 64-bit value, which on a little-endian machine are its low
    // ones: -1 with size 4 writes four 0xff bytes. The size may be at most 8, and the field must
    // lie inside the array, as nothing here checks it.
    std::memcpy(bytes.data() + at, &value, size);
}

} // namespace

TEST(TextEngineFramesTest, ARequestCarriesThePictureAndHowToReadIt)
{
    QImage picture(5, 3, QImage::Format_ARGB32);
    picture.fill(QColor(10, 20, 30, 40));
    // The odd pixel sits in the last column of the last row, so a picture cut short or with
    // shifted rows would not compare equal. The half-transparent fill shows that alpha is carried
    // too.
    picture.setPixelColor(4, 2, Qt::red);

    const QByteArray payload = requestPayload(picture);
    const std::optional<TextEngineFrames::Request> request = TextEngineFrames::readRequest(payload);

    ASSERT_TRUE(request);
    EXPECT_EQ(request->image, picture);
    EXPECT_EQ(request->languages, (QStringList{QStringLiteral("eng"), QStringLiteral("deu")}));
    EXPECT_EQ(request->level, TextRecognitionLevel::fast);
    EXPECT_EQ(request->dataDirectory, QStringLiteral("/data"));
    EXPECT_TRUE(request->withCharacterBoxes);
}

TEST(TextEngineFramesTest, APictureWithAColourTableIsSentWithoutOne)
{
    QImage indexed(4, 4, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    // Fills with index 1, not a colour; the table makes it white. Reading white at the far end
    // shows that the indexes were turned into colours before sending.
    indexed.fill(1);

    const QImage sendable = TextEngineFrames::sendablePicture(indexed);
    const std::optional<TextEngineFrames::Request> request = TextEngineFrames::readRequest(requestPayload(sendable));

    ASSERT_TRUE(request);
    EXPECT_EQ(request->image.pixelColor(3, 3), QColor(Qt::white));
}

TEST(TextEngineFramesTest, AReplyCarriesTheFailureTheLinesAndTheirBoxes)
{
    const TextEngineFrames::Reply sent = sampleReply();

    const std::optional<TextEngineFrames::Reply> read =
        TextEngineFrames::readReply(payloadOf(TextEngineFrames::replyFrame(sent)));

    ASSERT_TRUE(read);
    EXPECT_EQ(read->startedEngines, 3);
    EXPECT_EQ(read->reading.failure, TextReading::Failure::none);
    // Stops here on a wrong count, because the lines are indexed next.
    ASSERT_EQ(read->reading.lines.size(), 2);
    EXPECT_EQ(read->reading.lines[0].text, sent.reading.lines[0].text);
    // The empty box must keep its place in the middle, or the later box would belong to another
    // character.
    EXPECT_EQ(read->reading.lines[0].characterBoxes, sent.reading.lines[0].characterBoxes);
    EXPECT_EQ(read->reading.lines[1].text, QStringLiteral("Invoice total"));
}

namespace {

struct BrokenFrameCase {
    const char* name;
    std::function<void(QByteArray&)> breakIt;
};

// Two fixtures for one case type, so that replies and requests each get their own list of damage.
class TextEngineBrokenReply : public ::testing::TestWithParam<BrokenFrameCase> {};
class TextEngineBrokenRequest : public ::testing::TestWithParam<BrokenFrameCase> {};

// The reply's payload: failure (4), engines (4), line count (4), then the
// first line's text length (4) and text.
constexpr qsizetype kFailureAt = 0;
constexpr qsizetype kEnginesAt = 4;
constexpr qsizetype kLineCountAt = 8;
// Follows three fields of four bytes each: 4 + 4 + 4 = 12.
constexpr qsizetype kFirstTextLengthAt = 12;
// The request's payload: width (4), height (4), format (4), bytes per line (8).
constexpr qsizetype kWidthAt = 0;
constexpr qsizetype kFormatAt = 8;
// This field is eight bytes wide, so overwriting it takes size 8 where the others take 4.
constexpr qsizetype kBytesPerLineAt = 12;

} // namespace

// A worker gone wrong may say anything: a reply whose sizes don't fit what it
// holds is refused whole, before anything is made of it.
TEST_P(TextEngineBrokenReply, IsRefused)
{
    // The reply is valid until breakIt changes it, so a refusal comes from that one change.
    QByteArray payload = payloadOf(TextEngineFrames::replyFrame(sampleReply()));
    GetParam().breakIt(payload);

    EXPECT_FALSE(TextEngineFrames::readReply(payload));
}

// Both directions count: a payload three bytes short is refused, and so is one with a single byte
// left over. The line count 0xfffffff0 is 4294967280 unsigned and -16 signed, impossible either
// way.
INSTANTIATE_TEST_SUITE_P(
    Replies, TextEngineBrokenReply,
    ::testing::Values(
        BrokenFrameCase{"Empty", [](QByteArray& payload) { payload.clear(); }},
        BrokenFrameCase{"CutShort", [](QByteArray& payload) { payload.chop(3); }},
        BrokenFrameCase{"TrailingBytes", [](QByteArray& payload) { payload.append("x"); }},
        BrokenFrameCase{"UnknownFailure", [](QByteArray& payload) { overwrite(payload, kFailureAt, 99, 4); }},
        BrokenFrameCase{"NegativeEngines", [](QByteArray& payload) { overwrite(payload, kEnginesAt, -1, 4); }},
        BrokenFrameCase{"BillionsOfLines", [](QByteArray& payload) { overwrite(payload, kLineCountAt, 0xfffffff0, 4); }},
        BrokenFrameCase{"TextPastTheEnd", [](QByteArray& payload) { overwrite(payload, kFirstTextLengthAt, 0x7fffffff, 4); }}),
    [](const ::testing::TestParamInfo<BrokenFrameCase>& sample) { return sample.param.name; });

// A program gone wrong may send anything too: the worker refuses a request
// whose picture doesn't fit its pixels.
TEST_P(TextEngineBrokenRequest, IsRefused)
{
    // Eight pixels of four bytes make rows of 32 bytes, and four rows make 128; the cases below
    // are built on these sizes.
    QImage picture(8, 4, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QByteArray payload = requestPayload(picture);
    GetParam().breakIt(payload);

    EXPECT_FALSE(TextEngineFrames::readRequest(payload));
}

// A width of 9 needs 36 bytes but a row has 32, and rows of 64 bytes would need 256 where 128 are
// there. Indexed8 needs only 8 bytes a row, which would fit, so that case is refused for its
// format and not for its size.
INSTANTIATE_TEST_SUITE_P(
    Requests, TextEngineBrokenRequest,
    ::testing::Values(
        BrokenFrameCase{"PixelsCutShort", [](QByteArray& payload) { payload.chop(1); }},
        BrokenFrameCase{"WiderThanItsRows", [](QByteArray& payload) { overwrite(payload, kWidthAt, 9, 4); }},
        BrokenFrameCase{"NegativeWidth", [](QByteArray& payload) { overwrite(payload, kWidthAt, -8, 4); }},
        BrokenFrameCase{"RowsLongerThanThePixels", [](QByteArray& payload) { overwrite(payload, kBytesPerLineAt, 64, 8); }},
        BrokenFrameCase{"ColourTableFormat",
                        [](QByteArray& payload) { overwrite(payload, kFormatAt, QImage::Format_Indexed8, 4); }},
        BrokenFrameCase{"UnknownFormat", [](QByteArray& payload) { overwrite(payload, kFormatAt, 1000, 4); }}),
    [](const ::testing::TestParamInfo<BrokenFrameCase>& sample) { return sample.param.name; });
