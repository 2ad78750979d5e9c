#include "app/recording/AVAssetWriterFactory.h"
#include "app/recording/StreamOutput.h"

#include "Platform/recording/SampleTimeLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

using namespace orvel;
using namespace std::chrono_literals;

namespace {

// Keeps what it is given, in the order given, and can be made not ready.
class RecordingMovieWriter final : public MovieWriter {
public:
    struct Append {
        char track; // 's' for the session start, 'v' for a frame, 'a' for sound
        HostTime at;
        bool operator==(const Append&) const = default;
    };

    void startSession(HostTime at) override { appends.push_back({'s', at}); }
    bool isReadyForMoreVideo() const override { return videoReady; }
    bool isReadyForMoreAudio() const override { return audioReady; }
    void appendVideo(VideoFrame frame) override { appends.push_back({'v', frame.presentationTime}); }
    void appendAudio(AudioBuffer buffer) override
    {
        appends.push_back({'a', buffer.presentationTime});
        soundBytes.push_back(buffer.samples.size());
    }
    void finish(HostTime, std::function<void(Result<void, MovieWriterError>)>) override {}

    std::vector<Append> appends;
    std::vector<qsizetype> soundBytes;
    bool videoReady = true;
    bool audioReady = true;
};

using Append = RecordingMovieWriter::Append;

constexpr HostTime seconds(double value)
{
    return std::chrono::duration_cast<HostTime>(std::chrono::duration<double>(value));
}

StreamFrame frameAt(double captured, StreamFrame::Status status = StreamFrame::Status::complete)
{
    return {VideoFrame {QImage(4, 4, QImage::Format_RGB32), seconds(captured)}, status};
}

AudioBuffer soundAt(double captured)
{
    return {QByteArray(64, '\0'), 48000, 1, seconds(captured)};
}

class StreamOutputTest : public ::testing::Test {
protected:
    RecordingMovieWriter writer;
    StreamOutput output {writer};
};

// Half a second of sound at 48 kHz, captured then.
AudioBuffer halfASecondAt(double captured)
{
    return {QByteArray(24000 * sizeof(float), '\0'), 48000, 1, seconds(captured)};
}

// A stop ends the picture at its last frame; the sound of that moment may
// still be on its way from a source that hands it over in blocks: it is cut
// where the picture ended, and the recorder hears once it has come that far,
// the last buffer's time settled by the one after it.
TEST_F(StreamOutputTest, TheSoundEndsWithThePictureAndTellsWhenItHasComeThatFar)
{
    output.appendVideo(frameAt(100.0));
    output.appendAudio(halfASecondAt(100.0));
    int reached = 0;
    output.endSoundAt(seconds(100.8), [&] { ++reached; });
    output.appendAudio(halfASecondAt(100.5));
    EXPECT_EQ(reached, 0) << "the sound settled reaches 100.5 s";
    output.appendAudio(halfASecondAt(101.0));
    EXPECT_EQ(reached, 1);
    output.appendAudio(halfASecondAt(101.5));
    output.settleSound();
    EXPECT_EQ(reached, 1);

    const std::vector<Append> expected {{'s', seconds(100.0)}, {'v', seconds(100.0)}, {'a', seconds(100.0)},
        {'a', seconds(100.5)}};
    EXPECT_EQ(writer.appends, expected);
    const std::vector<qsizetype> bytes {24000 * sizeof(float), 14400 * sizeof(float)};
    EXPECT_EQ(writer.soundBytes, bytes) << "0.3 s of the second buffer, none of the third";
}

TEST_F(StreamOutputTest, StartsAtTheFirstFrameAndCutsThePauseOutOfEverythingAfterIt)
{
    output.appendAudio(soundAt(99.0)); // before any frame
    output.appendVideo(frameAt(100.0));
    output.appendAudio(soundAt(99.5)); // after the first frame arrived, but captured before it
    output.appendAudio(soundAt(100.2));
    output.appendVideo(frameAt(109.0));
    output.pause(seconds(110.0));
    output.appendVideo(frameAt(112.0));
    output.appendAudio(soundAt(113.0));
    output.resume(seconds(115.0));
    output.appendVideo(frameAt(116.0));
    output.appendAudio(soundAt(116.2));
    output.settleSound();

    const std::vector<Append> expected {{'s', seconds(100.0)}, {'v', seconds(100.0)}, {'v', seconds(109.0)},
        {'a', seconds(100.2)}, {'v', seconds(111.0)}, {'a', seconds(111.2)}};
    EXPECT_EQ(writer.appends, expected);
    EXPECT_EQ(output.latestVideoSampleTime(), seconds(111.0));
}

// 20 ms of mono sound at 48 kHz, 4 bytes a sample.
AudioBuffer twentyMillisecondsAt(HostTime captured)
{
    return {QByteArray(960 * 4, '\0'), 48000, 1, captured};
}

// The first frame comes through a queue of its own, so sound captured after
// it may come first: it is kept for the frame. A buffer begun before the
// frame keeps its samples from the frame's time on.
TEST_F(StreamOutputTest, TheSoundStartsExactlyAtTheFirstFrameWhicheverArrivesFirst)
{
    const HostTime frame = seconds(100.0);
    output.appendAudio(twentyMillisecondsAt(frame - 500ms)); // over before the frame
    output.appendAudio(twentyMillisecondsAt(frame - 10ms)); // half before the frame
    output.appendAudio(twentyMillisecondsAt(frame + 10ms)); // captured after the frame, arrived before it
    output.appendVideo(frameAt(100.0));
    output.appendAudio(twentyMillisecondsAt(frame + 30ms));
    output.settleSound();

    const std::vector<Append> expected {{'s', frame}, {'v', frame}, {'a', frame}, {'a', frame + 10ms},
        {'a', frame + 30ms}};
    EXPECT_EQ(writer.appends, expected);
    EXPECT_EQ(writer.soundBytes, (std::vector<qsizetype> {480 * 4, 960 * 4, 960 * 4}));
}

TEST_F(StreamOutputTest, DropsWhatWasCapturedInAPauseEvenWhenItArrivesAfterTheResume)
{
    output.appendVideo(frameAt(100.0));
    output.pause(seconds(110.0));
    output.resume(seconds(115.0));
    output.appendVideo(frameAt(112.0));
    output.appendAudio(soundAt(114.9));
    output.appendVideo(frameAt(115.0));
    output.settleSound();

    const std::vector<Append> expected {{'s', seconds(100.0)}, {'v', seconds(100.0)}, {'v', seconds(110.0)}};
    EXPECT_EQ(writer.appends, expected);
}

// A source may hand its sound over in blocks of seconds, each arriving once
// its last sample is in: the sound captured before the pause arrives while
// paused, and a block may span the pause or its either end. Whatever the
// blocks' length, the sound is cut by each sample's time: all of it from the
// first frame on except what was captured from the pause to the resume, on
// one unbroken time line.
TEST_F(StreamOutputTest, CutsExactlyThePausedSoundWhateverTheBlocksItComesIn)
{
    const HostTime pause = seconds(103.3);
    const HostTime resume = seconds(105.1);
    const HostTime end = seconds(108.0);
    for (const HostTime block : {HostTime(20ms), HostTime(500ms), HostTime(2s), HostTime(4s)}) {
        SCOPED_TRACE(std::to_string(block.count() / 1'000'000) + " ms blocks");
        RecordingMovieWriter blockWriter;
        StreamOutput blockOutput {blockWriter};
        blockOutput.appendVideo(frameAt(100.0));
        bool paused = false;
        bool resumed = false;
        for (HostTime captured = seconds(100.0); captured < end; captured += block) {
            const HostTime arrives = captured + block;
            if (!paused && arrives > pause) {
                blockOutput.pause(pause);
                paused = true;
            }
            if (!resumed && arrives > resume) {
                blockOutput.resume(resume);
                resumed = true;
            }
            const auto samples = qsizetype(block.count() * 48 / 1'000'000);
            blockOutput.appendAudio({QByteArray(samples * qsizetype(sizeof(float)), '\0'), 48000, 1, captured});
        }
        blockOutput.settleSound();

        // The sound written, part after part, each where the one before ended.
        std::int64_t written = 0;
        HostTime expectedStart = seconds(100.0);
        for (std::size_t append = 0, sound = 0; append < blockWriter.appends.size(); ++append) {
            if (blockWriter.appends[append].track != 'a')
                continue;
            EXPECT_NEAR(double(blockWriter.appends[append].at.count()), double(expectedStart.count()), 21'000.0)
                << "part " << sound << " does not follow the one before";
            const std::int64_t samples = blockWriter.soundBytes[sound++] / std::int64_t(sizeof(float));
            written += samples;
            expectedStart = blockWriter.appends[append].at + HostTime(samples * 1'000'000'000 / 48000);
        }
        const std::int64_t expected = (end - seconds(100.0) - (resume - pause)).count() * 48 / 1'000'000;
        EXPECT_NEAR(double(written), double(expected), 2.0) << "samples written";
    }
}

// A source that hands its sound over in blocks of two seconds brings a block
// in pieces a few milliseconds apart. Placed by the samples' count as it is
// read, its first piece looks as if it had just been heard, and each piece
// after it shows that the block began earlier: the whole block lies where its
// count puts it, reaching back to the first frame, without a gap or a piece
// left out. Also when the movie closes before the next block comes.
TEST_F(StreamOutputTest, ABlockReadInPiecesLiesWhereItsWholeCountPlacesIt)
{
    constexpr qsizetype kPiece = 16384; // samples, as the sound server splits a block
    constexpr qsizetype kBlock = 96000; // two seconds at 48 kHz
    for (const bool nextBlockComes : {true, false}) {
        SCOPED_TRACE(nextBlockComes ? "the next block comes" : "the movie closes first");
        RecordingMovieWriter blockWriter;
        StreamOutput blockOutput {blockWriter};
        SampleTimeLine timeLine(48000);
        blockOutput.appendVideo(frameAt(100.0));
        const auto handOver = [&](HostTime arrives) {
            for (qsizetype read = 0; read < kBlock; read += kPiece) {
                const qsizetype samples = std::min(kPiece, kBlock - read);
                const HostTime readAt = arrives + HostTime(read / kPiece * 2ms);
                blockOutput.appendAudio({QByteArray(samples * qsizetype(sizeof(float)), '\0'), 48000, 1,
                                         timeLine.place(readAt, samples)});
            }
        };
        // The block captured from 99.5 s on, which the server holds until it is whole.
        handOver(seconds(101.5));
        if (nextBlockComes)
            handOver(seconds(103.5));
        blockOutput.settleSound();

        ASSERT_FALSE(blockWriter.soundBytes.empty());
        const auto firstSound = std::ranges::find(blockWriter.appends, 'a', &Append::track);
        EXPECT_NEAR(double(firstSound->at.count()), double(seconds(100.0).count()), 1'000'000.0);
        std::int64_t written = 0;
        for (const qsizetype bytes : blockWriter.soundBytes)
            written += bytes / std::int64_t(sizeof(float));
        const std::int64_t expected = (nextBlockComes ? 2 * kBlock : kBlock) - 24000; // less what came before 100 s
        EXPECT_NEAR(double(written), double(expected), 1000.0) << "samples written";
    }
}

// The sound of a source that hands it over in two-second blocks, and a clock
// that the test moves on by hand.
class StreamOutputBlocks : public ::testing::Test {
protected:
    static AudioBuffer twoSecondsFrom(double captured)
    {
        return AudioBuffer {QByteArray(96000 * qsizetype(sizeof(float)), '\0'), 48000, 1, seconds(captured)};
    }

    RecordingMovieWriter writer;
    HostTime now = seconds(100.0);
    StreamOutput output {writer, [this] { return now; }};
};

// A block whose pieces stopped coming half a second ago reaches the writer
// then, with the frames of its time, not two seconds later with the next
// block. Such a source brings each block a few milliseconds early or late:
// one that follows the block before exactly may never come, and a kill
// before it came left a movie without sound.
TEST_F(StreamOutputBlocks, ABlockReachesTheWriterHalfASecondAfterItsLastPieceCame)
{
    now = seconds(101.5);
    const auto soundsWritten = [&] { return std::ranges::count(writer.appends, 'a', &Append::track); };
    output.appendVideo(frameAt(100.0));
    output.appendAudio(twoSecondsFrom(99.5));
    now = seconds(101.9);
    output.appendVideo(frameAt(100.4));
    EXPECT_EQ(soundsWritten(), 0) << "more pieces of the block may still come";
    now = seconds(102.0);
    output.appendVideo(frameAt(100.5));
    EXPECT_EQ(soundsWritten(), 1) << "no piece of the first block came for half a second";

    // 30 ms early: it begins before the end of the block before.
    now = seconds(103.47);
    output.appendAudio(twoSecondsFrom(101.47));
    EXPECT_EQ(soundsWritten(), 1);
    now = seconds(103.97);
    output.appendVideo(frameAt(102.4));
    EXPECT_EQ(soundsWritten(), 2) << "no piece of the early block came for half a second";
}

// After the stop no frame comes to take the block that brought the last
// moments once it is whole, and the next block is seconds away.
TEST_F(StreamOutputBlocks, AStopTakesTheLastBlockOnceWholeThoughNothingElseComes)
{
    output.appendVideo(frameAt(100.0));
    output.appendVideo(frameAt(101.9));
    int reached = 0;
    output.endSoundAt(seconds(101.9), [&] { ++reached; });
    now = seconds(102.0);
    output.appendAudio(twoSecondsFrom(100.0));
    now = seconds(102.4);
    output.settleWholeBlocks();
    EXPECT_EQ(reached, 0) << "more pieces of the block may still come";
    now = seconds(102.5);
    output.settleWholeBlocks();
    EXPECT_EQ(reached, 1) << "no piece of the block came for half a second";
}

// The first block is cut at the first frame; the next, a few milliseconds
// early, begins before it and so before what was written of the first. It
// keeps what follows that: left out whole, it was two seconds of silence.
TEST_F(StreamOutputBlocks, AnEarlyBlockKeepsTheSoundAfterWhatWasWrittenOfTheOneBefore)
{
    now = seconds(100.02);
    output.appendVideo(frameAt(100.0));
    output.appendAudio(twoSecondsFrom(98.02));
    now = seconds(100.6);
    output.appendVideo(frameAt(100.5));
    now = seconds(101.99);
    output.appendAudio(twoSecondsFrom(99.99));
    now = seconds(102.6);
    output.appendVideo(frameAt(102.5));

    std::vector<HostTime> soundTimes;
    for (const Append& append : writer.appends) {
        if (append.track == 'a')
            soundTimes.push_back(append.at);
    }
    ASSERT_EQ(soundTimes.size(), 2u) << "the early block was left out";
    EXPECT_NEAR(std::chrono::duration<double>(soundTimes[1]).count(), 100.02, 0.001);
    EXPECT_NEAR(double(writer.soundBytes[1]) / sizeof(float) / 48000, 1.97, 0.001);
}

TEST_F(StreamOutputTest, AddsUpSeveralPausesAndKeepsTheFirstTimeOfARepeatedPause)
{
    output.appendVideo(frameAt(100.0));
    output.pause(seconds(101.0));
    output.pause(seconds(102.0));
    output.resume(seconds(103.0));
    output.pause(seconds(104.0));
    output.resume(seconds(107.0));
    output.appendVideo(frameAt(110.0));
    output.appendAudio(soundAt(110.5));
    output.settleSound();

    EXPECT_EQ(writer.appends.at(2), (Append {'v', seconds(105.0)}));
    EXPECT_EQ(writer.appends.at(3), (Append {'a', seconds(105.5)}));
}

TEST_F(StreamOutputTest, KeepsEachTracksTimesStrictlyRising)
{
    output.appendVideo(frameAt(100.0));
    output.appendVideo(frameAt(101.0));
    output.appendVideo(frameAt(100.5)); // delivered late
    output.appendVideo(frameAt(101.0)); // delivered twice
    output.appendAudio(soundAt(101.0));
    output.appendAudio(soundAt(101.5)); // settles the one before
    output.appendAudio(soundAt(100.8)); // moves the one before it, behind what was written
    output.settleSound();

    const std::vector<Append> expected {
        {'s', seconds(100.0)}, {'v', seconds(100.0)}, {'v', seconds(101.0)}, {'a', seconds(101.0)}};
    EXPECT_EQ(writer.appends, expected);
}

TEST_F(StreamOutputTest, NeverWritesAFrameThatIsNotComplete)
{
    output.appendVideo(frameAt(100.0, StreamFrame::Status::other));
    output.appendAudio(soundAt(100.5)); // no session without a complete frame
    EXPECT_TRUE(writer.appends.empty());

    output.appendVideo(frameAt(101.0));
    output.appendVideo(frameAt(102.0, StreamFrame::Status::other));
    const std::vector<Append> expected {{'s', seconds(101.0)}, {'v', seconds(101.0)}};
    EXPECT_EQ(writer.appends, expected);
}

// The writer keeps what its encoder is behind on and counts what it has to
// leave out; the output never drops in its place, nor prints a line for it.
TEST_F(StreamOutputTest, HandsEverythingToAWriterThatIsBehindAndPrintsNothing)
{
    const struct {
        const char* name;
        bool videoReady;
        bool audioReady;
    } cases[] = {{"frames", false, true}, {"sound", true, false}, {"both", false, false}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        RecordingMovieWriter busyWriter;
        busyWriter.videoReady = row.videoReady;
        busyWriter.audioReady = row.audioReady;
        StreamOutput busyOutput(busyWriter);

        ::testing::internal::CaptureStdout();
        busyOutput.appendVideo(frameAt(100.0));
        busyOutput.appendAudio(soundAt(100.5));
        busyOutput.appendVideo(frameAt(101.0));
        busyOutput.settleSound();
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
        const std::vector<Append> expected {
            {'s', seconds(100.0)}, {'v', seconds(100.0)}, {'v', seconds(101.0)}, {'a', seconds(100.5)}};
        EXPECT_EQ(busyWriter.appends, expected);
    }
}

// The quality counts pixels per point: half, one, or every pixel of the screen.
TEST(AVAssetWriterFactoryTest, GivesEachQualityItsPixelsPerPointAndFitsItInto4096By2304)
{
    const struct {
        VideoQuality quality;
        int scale;
        double width;
        double height;
        QSize encoded;
    } cases[] = {
        {VideoQuality::medium, 1, 500, 200, {500, 200}},
        {VideoQuality::medium, 1, 1280, 720, {1280, 720}},
        {VideoQuality::medium, 2, 1440, 900, {1440, 900}},
        {VideoQuality::medium, 3, 1000, 500, {1000, 500}},
        {VideoQuality::low, 1, 1280, 720, {640, 360}},
        {VideoQuality::low, 2, 1512.5, 982.3, {756, 491}},
        {VideoQuality::high, 1, 1280, 720, {1280, 720}},
        {VideoQuality::high, 2, 3000, 1500, {4096, 2048}},
        {VideoQuality::high, 2, 2500, 500, {4096, 819}},
        {VideoQuality::high, 2, 1440, 900, {2880, 1800}},
        {VideoQuality::high, 1, 1000, 3000, {768, 2304}},
        {VideoQuality::medium, 1, 5000, 1000, {4096, 819}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(::testing::Message() << int(row.quality) << ": " << row.width << " x " << row.height << " at "
                                          << row.scale);
        EXPECT_EQ(AVAssetWriterFactory::outputSize(row.scale, row.quality, row.width, row.height), row.encoded);
    }
}

// A recorded area's device pixels are counted in points of the screen's whole
// scale, as a screenshot's are: a desktop scaled by a fraction keeps every
// pixel at medium, the same size as the screenshot of the selection.
TEST(AVAssetWriterFactoryTest, CountsAnAreasDevicePixelsByTheScreensWholeScale)
{
    const struct {
        qreal ratio;
        QSize pixels;
        VideoQuality quality;
        QSize encoded;
    } cases[] = {
        {1, {801, 539}, VideoQuality::medium, {801, 539}},
        {1.25, {625, 250}, VideoQuality::medium, {625, 250}},
        {1.25, {801, 539}, VideoQuality::high, {801, 539}},
        {1.25, {801, 539}, VideoQuality::low, {400, 269}},
        {1.5, {903, 327}, VideoQuality::medium, {903, 327}},
        {2, {1000, 400}, VideoQuality::medium, {500, 200}},
        {2, {1000, 400}, VideoQuality::high, {1000, 400}},
        {2.5, {1250, 500}, VideoQuality::medium, {625, 250}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(::testing::Message() << row.ratio << ": " << row.pixels.width() << " x " << row.pixels.height()
                                          << " at " << int(row.quality));
        const RecordedArea area{{1, QStringLiteral("screen"), QRect(0, 0, 3840, 2160), row.ratio},
                                QRect(QPoint(7, 9), row.pixels)};
        EXPECT_EQ(AVAssetWriterFactory::videoSettings(area, row.quality).encodedSize, row.encoded);
    }
}

TEST(AVAssetWriterFactoryTest, EncodesABetterQualityAtALowerRateFactorAndSoundAsMono16kHz)
{
    const std::pair<VideoQuality, int> rateFactors[] = {
        {VideoQuality::low, 28}, {VideoQuality::medium, 23}, {VideoQuality::high, 18}};
    for (const auto& [quality, rateFactor] : rateFactors) {
        const VideoTrackSettings settings = AVAssetWriterFactory::videoSettings(2, quality, 1440, 900);
        EXPECT_EQ(settings.constantRateFactor, rateFactor);
        EXPECT_EQ(settings.encodedSize, AVAssetWriterFactory::outputSize(2, quality, 1440, 900));
    }
    const AudioTrackSettings sound = AVAssetWriterFactory::audioSettings();
    EXPECT_EQ(sound.channels, 1);
    EXPECT_EQ(sound.sampleRate, 16000);
}

} // namespace
