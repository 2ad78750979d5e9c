#include "Platform/media/MovieRecovery.h"
#include "Platform/media/MovieWriter.h"

#include "Platform/logging/LibraryLog.h"
#include "Platform/media/ffmpeg/EncodingBacklog.h"
#include "Platform/testing/MovieProbe.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <cmath>
#include <future>
#include <mutex>
#include <numbers>
#include <vector>

namespace orvel {
namespace {

using namespace std::chrono_literals;
using testing::isCloseTo;

// An arbitrary host time: the writer only looks at differences.
constexpr HostTime kStart = 1000s;
constexpr auto kFrameInterval = std::chrono::nanoseconds(1s) / 30;

QImage filled(QSize size, const QColor& colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A 440 Hz sine in float samples, sample rate 48000, one channel.
AudioBuffer tone(HostTime at, int sampleCount, int firstSample)
{
    AudioBuffer buffer;
    buffer.sampleRate = 48000;
    buffer.channels = 1;
    buffer.presentationTime = at;
    buffer.samples.resize(sampleCount * static_cast<qsizetype>(sizeof(float)));
    auto* samples = reinterpret_cast<float*>(buffer.samples.data());
    for (int index = 0; index < sampleCount; ++index)
        samples[index] = 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 440 * (firstSample + index) / 48000.0));
    return buffer;
}

Result<void, MovieWriterError> finished(MovieWriter& writer, HostTime end)
{
    std::promise<Result<void, MovieWriterError>> done;
    writer.finish(end, [&](Result<void, MovieWriterError> result) { done.set_value(std::move(result)); });
    return done.get_future().get();
}

// Appends as a source would: waits while the writer's queue is full instead
// of dropping, so that every frame is written.
void appendVideoWhenReady(MovieWriter& writer, VideoFrame frame)
{
    while (!writer.isReadyForMoreVideo())
        std::this_thread::sleep_for(1ms);
    writer.appendVideo(std::move(frame));
}

void appendAudioWhenReady(MovieWriter& writer, AudioBuffer buffer)
{
    while (!writer.isReadyForMoreAudio())
        std::this_thread::sleep_for(1ms);
    writer.appendAudio(std::move(buffer));
}

class MovieWriterTest : public ::testing::Test {
protected:
    QString moviePath() const { return m_folder.filePath(QStringLiteral("movie.mp4")); }

    std::unique_ptr<MovieWriter> open(QSize size, std::optional<AudioTrackSettings> audio = AudioTrackSettings{})
    {
        auto opened = openMovieWriter(moviePath(), VideoTrackSettings{size, 23}, audio);
        if (opened.isFailure()) {
            ADD_FAILURE() << "opening failed: " << opened.error().detail.toStdString();
            return nullptr;
        }
        return std::move(opened).value();
    }

    // Opened, with its session started at kStart.
    std::unique_ptr<MovieWriter> openStarted(QSize size)
    {
        std::unique_ptr<MovieWriter> writer = open(size);
        if (writer)
            writer->startSession(kStart);
        return writer;
    }

private:
    QTemporaryDir m_folder;
};

// Two seconds: red in the first, blue in the second, with a tone all along.
TEST_F(MovieWriterTest, WritesH264OfTheEvenEncodedSizeAndMonoAacAtSixteenKilohertz)
{
    struct Case {
        QSize given;
        QSize encoded;
    };
    for (const Case& size : {Case{{641, 361}, {640, 360}}, Case{{320, 240}, {320, 240}}}) {
        SCOPED_TRACE(::testing::Message() << size.given.width() << "x" << size.given.height());
        const std::unique_ptr<MovieWriter> writer = open(size.given);
        ASSERT_TRUE(writer);
        writer->startSession(kStart);
        for (int index = 0; index < 60; ++index) {
            const QColor colour = index < 30 ? QColor(Qt::red) : QColor(Qt::blue);
            appendVideoWhenReady(*writer, {filled(size.given, colour), kStart + index * kFrameInterval});
        }
        constexpr int bufferSamples = 4800;
        for (int index = 0; index < 20; ++index)
            appendAudioWhenReady(*writer, tone(kStart + index * 100ms, bufferSamples, index * bufferSamples));
        ASSERT_TRUE(finished(*writer, kStart + 2s).isSuccess());

        const std::optional<testing::ProbedMovie> movie = testing::probeMovie(moviePath());
        ASSERT_TRUE(movie);
        testing::expectRecordingTracks(*movie, size.encoded);
        EXPECT_EQ(movie->videoFrames, 60);
        EXPECT_NEAR(movie->durationSeconds, 2.0, 0.15);

        const QImage early = testing::movieFrameAt(moviePath(), 0.5);
        const QImage late = testing::movieFrameAt(moviePath(), 1.5);
        ASSERT_FALSE(early.isNull());
        ASSERT_FALSE(late.isNull());
        const QPoint middle(size.encoded.width() / 2, size.encoded.height() / 2);
        EXPECT_TRUE(isCloseTo(early.pixelColor(middle), Qt::red)) << early.pixelColor(middle).name().toStdString();
        EXPECT_TRUE(isCloseTo(late.pixelColor(middle), Qt::blue)) << late.pixelColor(middle).name().toStdString();
        const std::optional<int> peak = testing::loudestFrequency(moviePath(), 0.5, 1.5);
        ASSERT_TRUE(peak);
        EXPECT_NEAR(*peak, 440, 2);
    }
}

// A screen read late hands its last picture over again for each tick it
// missed: each is a frame of its own, showing that picture, and a picture
// handed over again after another is not taken for the one between.
TEST_F(MovieWriterTest, APictureHandedOverAgainIsAFrameOfItsOwnEachTime)
{
    const QSize size(160, 120);
    const std::unique_ptr<MovieWriter> writer = open(size, std::nullopt);
    ASSERT_TRUE(writer);
    writer->startSession(kStart);
    const QImage red = filled(size, Qt::red);
    const QImage blue = filled(size, Qt::blue);
    const QImage order[] = {red, red, red, blue, blue, red, red, red};
    for (int index = 0; index < 30; ++index)
        appendVideoWhenReady(*writer, {order[index * 8 / 30], kStart + index * kFrameInterval});
    ASSERT_TRUE(finished(*writer, kStart + 1s).isSuccess());

    const std::optional<testing::ProbedMovie> movie = testing::probeMovie(moviePath());
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->videoFrames, 30);
    const struct {
        double seconds;
        QColor colour;
    } shown[] = {{0.2, Qt::red}, {0.5, Qt::blue}, {0.9, Qt::red}};
    for (const auto& expected : shown) {
        const QImage frame = testing::movieFrameAt(moviePath(), expected.seconds);
        ASSERT_FALSE(frame.isNull());
        EXPECT_TRUE(isCloseTo(frame.pixelColor(80, 60), expected.colour))
            << expected.seconds << " s: " << frame.pixelColor(80, 60).name().toStdString();
    }
}

TEST_F(MovieWriterTest, FramesStampedBeforeTheSessionStartAreNotWritten)
{
    const QSize size(64, 48);
    const std::unique_ptr<MovieWriter> writer = open(size, std::nullopt);
    ASSERT_TRUE(writer);
    // Appended before the session starts, and stamped before its start.
    writer->appendVideo({filled(size, Qt::green), kStart + 10ms});
    writer->startSession(kStart + 100ms);
    writer->appendVideo({filled(size, Qt::green), kStart + 50ms});
    for (int index = 0; index < 10; ++index)
        appendVideoWhenReady(*writer, {filled(size, Qt::red), kStart + 100ms + index * kFrameInterval});
    ASSERT_TRUE(finished(*writer, kStart + 100ms + 10 * kFrameInterval).isSuccess());

    const std::optional<testing::ProbedMovie> movie = testing::probeMovie(moviePath());
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->videoFrames, 10);
    const QImage first = testing::movieFrameAt(moviePath(), 0);
    ASSERT_FALSE(first.isNull());
    EXPECT_TRUE(isCloseTo(first.pixelColor(10, 10), Qt::red)) << first.pixelColor(10, 10).name().toStdString();
}

TEST_F(MovieWriterTest, FinishingWithoutAFrameIsNothingRecordedAndLeavesNoFile)
{
    const std::unique_ptr<MovieWriter> writer = open({64, 48});
    ASSERT_TRUE(writer);
    writer->startSession(kStart);
    // Sound alone makes no movie.
    writer->appendAudio(tone(kStart, 4800, 0));
    // A frame from before the start counts as none.
    writer->appendVideo({filled({64, 48}, Qt::red), kStart - 1ms});
    const Result<void, MovieWriterError> result = finished(*writer, kStart + 1s);
    ASSERT_TRUE(result.isFailure());
    EXPECT_EQ(result.error().kind, MovieWriterError::Kind::nothingRecorded);
    EXPECT_FALSE(QFileInfo::exists(moviePath()));
}

// Without a frame a movie let go leaves nothing; from its first frame on,
// which goes to the disk at once, it leaves what it wrote to a later
// recovery, and no movie of its own.
TEST_F(MovieWriterTest, AMovieLetGoUnfinishedLeavesOnlyWhatItWrote)
{
    for (const int frames : {0, 1, 60}) {
        SCOPED_TRACE(frames);
        std::unique_ptr<MovieWriter> writer = open({64, 48});
        ASSERT_TRUE(writer);
        writer->startSession(kStart);
        for (int index = 0; index < frames; ++index)
            appendVideoWhenReady(*writer, {filled({64, 48}, Qt::red), kStart + index * kFrameInterval});
        writer.reset();
        EXPECT_FALSE(QFileInfo::exists(moviePath()));
        EXPECT_EQ(QFileInfo::exists(UnfinishedMovie::pathOf(moviePath())), frames > 0);
        if (frames == 1) {
            // The first frame alone is recovered as a picture shown for a
            // frame's time.
            const std::atomic<bool> never = false;
            ASSERT_TRUE(recoverUnfinishedMovie(moviePath(), never).isSuccess());
            const std::optional<testing::ProbedMovie> movie = testing::probeMovie(moviePath());
            ASSERT_TRUE(movie);
            EXPECT_EQ(movie->videoFrames, 1);
            EXPECT_NEAR(movie->videoSeconds, 1.0 / 30, 0.005);
            QFile::remove(moviePath());
        }
        QFile::remove(UnfinishedMovie::pathOf(moviePath()));
    }
}

// Pictures an encoder has to work at: noise, different in each.
std::vector<QImage> noisePictures(QSize size, int count)
{
    std::vector<QImage> pictures;
    for (int index = 0; index < count; ++index) {
        QImage picture(size, QImage::Format_RGB32);
        for (int row = 0; row < size.height(); ++row) {
            auto* line = reinterpret_cast<quint32*>(picture.scanLine(row));
            QRandomGenerator::global()->fillRange(line, size.width());
        }
        pictures.push_back(std::move(picture));
    }
    return pictures;
}

// The lines of the program's log that hold a text.
class LogLinesWith {
public:
    explicit LogLinesWith(QString text) : m_text(std::move(text)) {}

    QStringList lines() const
    {
        const std::lock_guard lock(m_mutex);
        return m_lines;
    }

private:
    const QString m_text;
    mutable std::mutex m_mutex;
    QStringList m_lines;
    LibraryLog::Destination m_destination{[this](LibraryLog::Level, const QString& line) {
        const std::lock_guard lock(m_mutex);
        if (line.contains(m_text))
            m_lines << line;
    }};
};

// What the line that tells what a movie left out begins with.
const QString kLeftOutLine = QStringLiteral("The movie holds");

// A recording's size whose frames the encoder takes a while over.
constexpr QSize kBusySize(1280, 720);

// Keeps the calling thread, and the threads it starts while this lives (the
// writer's encoding thread and the encoder's own), on one processor: a busy
// machine, on which appending a frame stays far cheaper than encoding it
// however many processors the machine running the tests has.
class OneProcessor {
public:
    OneProcessor()
    {
        sched_getaffinity(0, sizeof m_before, &m_before);
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int processor = 0; processor < CPU_SETSIZE; ++processor) {
            if (CPU_ISSET(processor, &m_before)) {
                CPU_SET(processor, &one);
                break;
            }
        }
        sched_setaffinity(0, sizeof one, &one);
    }
    ~OneProcessor() { sched_setaffinity(0, sizeof m_before, &m_before); }

    OneProcessor(const OneProcessor&) = delete;
    OneProcessor& operator=(const OneProcessor&) = delete;

private:
    cpu_set_t m_before{};
};

// Each append comes at once, as a source whose encoder is held back by a busy
// machine sees it, with pictures the encoder has to work at, on one
// processor: however slowly the encoder takes them, the second of frames and
// of sound waits for it, as what may wait is bounded by its span and memory.
TEST_F(MovieWriterTest, AnEncoderASecondBehindLosesNothing)
{
    const OneProcessor busyMachine;
    const LogLinesWith log(kLeftOutLine);
    const std::vector<QImage> pictures = noisePictures(kBusySize, 2);
    const std::unique_ptr<MovieWriter> writer = openStarted(kBusySize);
    ASSERT_TRUE(writer);
    for (int index = 0; index < 30; ++index)
        writer->appendVideo({pictures[index % 2], kStart + index * kFrameInterval});
    for (int index = 0; index < 50; ++index)
        writer->appendAudio(tone(kStart + index * 20ms, 960, index * 960));
    ASSERT_TRUE(finished(*writer, kStart + 1s).isSuccess());

    const std::optional<testing::ProbedMovie> movie = testing::probeMovie(moviePath());
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->videoFrames, 30);
    EXPECT_NEAR(movie->durationSeconds, 1.0, 0.1);
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(QLatin1Char('\n')).toStdString();
}

// Five seconds of frames and sound at once: the frames that come past the
// memory that may wait are left out, and the finish says how many in one
// line, with the frames the movie holds. The sound all waits: thirty seconds
// of it may, as a sound server may hand it over in blocks of seconds.
TEST_F(MovieWriterTest, WhatComesPastTheFramesThatMayWaitIsLeftOutAndLoggedOnceWithItsCount)
{
    const OneProcessor busyMachine;
    const LogLinesWith log(kLeftOutLine);
    const std::vector<QImage> pictures = noisePictures(kBusySize, 2);
    const std::unique_ptr<MovieWriter> writer = openStarted(kBusySize);
    ASSERT_TRUE(writer);
    bool refused = false;
    for (int index = 0; index < 150; ++index) {
        refused = refused || !writer->isReadyForMoreVideo();
        writer->appendVideo({pictures[index % 2], kStart + index * kFrameInterval});
    }
    for (int index = 0; index < 250; ++index)
        writer->appendAudio(tone(kStart + index * 20ms, 960, index * 960));
    EXPECT_TRUE(refused) << "the encoder kept up with appends that came at once";
    ASSERT_TRUE(finished(*writer, kStart + 5s).isSuccess());
    EXPECT_TRUE(writer->isReadyForMoreVideo()) << "the backlog empties as it is encoded";

    const std::optional<testing::ProbedMovie> movie = testing::probeMovie(moviePath());
    ASSERT_TRUE(movie);
    const QStringList lines = log.lines();
    ASSERT_EQ(lines.size(), 1) << lines.join(QLatin1Char('\n')).toStdString();
    static const QRegularExpression counts(
        QStringLiteral(R"(holds (\d+) frames: it left out (\d+) of 150 frames and (\d+) of 250 sound buffers)"));
    const QRegularExpressionMatch match = counts.match(lines.first());
    ASSERT_TRUE(match.hasMatch()) << lines.first().toStdString();
    const int framesLeftOut = match.captured(2).toInt();
    EXPECT_GT(framesLeftOut, 0);
    EXPECT_EQ(movie->videoFrames, 150 - framesLeftOut) << "every frame taken is in the movie";
    EXPECT_EQ(movie->videoFrames, match.captured(1).toInt()) << "the line counts what the movie holds";
    EXPECT_EQ(match.captured(3).toInt(), 0) << "the sound waited behind the frames";
}

// A microphone whose sound reaches the writer well ahead of the first frame,
// as when the frames' encoder is slow to give its first packet on a busy
// machine: the movie still starts with its first frame, its sound beside it.
TEST_F(MovieWriterTest, SoundWrittenAheadOfTheFirstFrameKeepsTheMovieWhole)
{
    const LogLinesWith timesBelowZero(QStringLiteral("negative timestamp"));
    const std::unique_ptr<MovieWriter> writer = openStarted(QSize(320, 240));
    ASSERT_TRUE(writer);
    for (int index = 0; index < 100; ++index)
        appendAudioWhenReady(*writer, tone(kStart + index * 20ms, 960, index * 960));
    const std::vector<QImage> pictures = noisePictures(QSize(320, 240), 2);
    for (int index = 0; index < 60; ++index)
        appendVideoWhenReady(*writer, {pictures[index % 2], kStart + index * kFrameInterval});
    ASSERT_TRUE(finished(*writer, kStart + 2s).isSuccess());

    const std::optional<testing::ProbedMovie> movie = testing::probeMovie(moviePath());
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->videoFrames, 60);
    EXPECT_NEAR(movie->durationSeconds, 2.0, 0.1);
    EXPECT_TRUE(timesBelowZero.lines().isEmpty()) << timesBelowZero.lines().join(QLatin1Char('\n')).toStdString();
}

// Frames of 320 x 240 at the times after the session's start, a tone from
// the start to the last frame's end, and the finish there.
void writeFramesAndATone(MovieWriter& writer, const std::vector<std::chrono::nanoseconds>& times)
{
    const std::vector<QImage> pictures = noisePictures(QSize(320, 240), 2);
    const std::chrono::nanoseconds end = times.back() + kFrameInterval;
    for (std::size_t index = 0; index < times.size(); ++index)
        appendVideoWhenReady(writer, {pictures[index % 2], kStart + times[index]});
    for (int index = 0; index * 20ms < end; ++index)
        appendAudioWhenReady(writer, tone(kStart + index * 20ms, 960, index * 960));
    ASSERT_TRUE(finished(writer, kStart + end).isSuccess());
}

// The movie's frames lie apart as the times they were appended at.
void expectFramesAtTheirTimes(const QString& path, const std::vector<std::chrono::nanoseconds>& times)
{
    const std::vector<double> written = testing::videoFrameTimes(path);
    ASSERT_EQ(written.size(), times.size());
    for (std::size_t index = 1; index < times.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_NEAR(written[index] - written[0], std::chrono::duration<double>(times[index]).count(), 0.002);
    }
}

// FFmpeg's MP4 writer said nothing. The plain movie's copy of the sound
// track is told that the MP4 reader gave it no frame size; given one, the
// writer would lengthen the sound's last, shorter frame past the pictures.
void expectTheMuxerSaidNothing(const LogLinesWith& muxerLines)
{
    QStringList said = muxerLines.lines();
    said.removeIf([](const QString& line) { return line.contains(QStringLiteral("codec frame size is not set")); });
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('\n')).toStdString();
}

// Frames that come unevenly, as a busy machine and a pause bring them: close
// together at the start, then apart by a frame, by 0.4 s and by 2 s, with a
// tone all along. The fragments cut them anywhere, and each frame keeps its
// time: the writer knows each frame's duration from the next one's time
// instead of the MP4 writer guessing it, and no sound lies before the first
// frame. FFmpeg's MP4 writer has nothing to say about any of it.
TEST_F(MovieWriterTest, FramesThatComeUnevenlyKeepTheirTimesAndTheMuxerSaysNothing)
{
    const LogLinesWith muxerLines(QStringLiteral("[mp4 @"));
    const std::unique_ptr<MovieWriter> writer = openStarted(QSize(320, 240));
    ASSERT_TRUE(writer);
    std::vector<std::chrono::nanoseconds> times{0ms, 5ms, 10ms};
    const auto framesFrom = [&](std::chrono::nanoseconds from, int count) {
        for (int index = 0; index < count; ++index)
            times.push_back(from + index * kFrameInterval);
    };
    framesFrom(40ms, 30);
    framesFrom(times.back() + 400ms, 20);
    framesFrom(times.back() + 2s, 30);
    ASSERT_NO_FATAL_FAILURE(writeFramesAndATone(*writer, times));

    expectFramesAtTheirTimes(moviePath(), times);
    expectTheMuxerSaidNothing(muxerLines);
}

// Three seconds of frames, and sound that stops coming before their end or
// never comes: the sound of a source that hands it over in blocks whose last
// block is still on its way at the stop, or of a silent source, whose
// silence is given seconds behind the moment. The sound track still lasts
// as long as the pictures, silent where no sound came, and FFmpeg's MP4
// writer has nothing to say about it.
TEST_F(MovieWriterTest, TheSoundLastsUpToTheLastPictureWithSilenceWhereNoneCame)
{
    for (const std::chrono::milliseconds heard : {1000ms, 0ms}) {
        SCOPED_TRACE(::testing::Message() << heard.count() << " ms of sound");
        const LogLinesWith muxerLines(QStringLiteral("[mp4 @"));
        const std::unique_ptr<MovieWriter> writer = openStarted(QSize(320, 240));
        ASSERT_TRUE(writer);
        const std::vector<QImage> pictures = noisePictures(QSize(320, 240), 2);
        for (int index = 0; index < 90; ++index)
            appendVideoWhenReady(*writer, {pictures[index % 2], kStart + index * kFrameInterval});
        for (int index = 0; index * 20ms < heard; ++index)
            appendAudioWhenReady(*writer, tone(kStart + index * 20ms, 960, index * 960));
        ASSERT_TRUE(finished(*writer, kStart + 90 * kFrameInterval).isSuccess());

        const std::optional<testing::ProbedMovie> movie = testing::probeMovie(moviePath());
        ASSERT_TRUE(movie);
        EXPECT_EQ(movie->audioCodec, QStringLiteral("aac")) << "no sound track";
        EXPECT_NEAR(movie->audioSeconds, movie->videoSeconds, 0.07) << "the sound ends apart from the pictures";
        const std::optional<testing::MovieSound> sound = testing::movieSound(moviePath());
        EXPECT_EQ(sound.has_value(), heard > 0ms);
        if (sound) {
            EXPECT_NEAR(sound->soundingSeconds, 1.0, 0.1);
        }
        expectTheMuxerSaidNothing(muxerLines);
        ASSERT_TRUE(QFile::remove(moviePath()));
    }
}

// The first frames taken seconds apart, as a busy machine takes them, then
// at the frame rate, with a tone from the first frame on. The encoder's
// decoding times then begin seconds before its first picture; the movie
// still begins with that picture, and with the sound heard beside it, as a
// player plays it.
TEST_F(MovieWriterTest, FirstFramesTakenSecondsApartStillBeginTheMovieWithTheirPictureAndSound)
{
    const LogLinesWith muxerLines(QStringLiteral("[mp4 @"));
    const std::unique_ptr<MovieWriter> writer = openStarted(QSize(320, 240));
    ASSERT_TRUE(writer);
    std::vector<std::chrono::nanoseconds> times{0ms, 1200ms, 2400ms};
    for (int index = 1; index <= 30; ++index)
        times.push_back(2400ms + index * kFrameInterval);
    ASSERT_NO_FATAL_FAILURE(writeFramesAndATone(*writer, times));

    const testing::MovieStartAsPlayed played = testing::movieStartAsPlayed(moviePath());
    EXPECT_LT(played.firstPicture, 0.1);
    ASSERT_TRUE(played.firstSound);
    EXPECT_LT(*played.firstSound, played.firstPicture + 0.05) << "the first moments' sound is missing";
    expectFramesAtTheirTimes(moviePath(), times);
    expectTheMuxerSaidNothing(muxerLines);
}

// Whether the file holds a fragment of the movie after its header.
bool holdsAFragment(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.readAll().contains("moof");
}

// Frames 10 ms apart on the movie's time line, appended as a source at fifty
// a second would: the movie's first second takes two of the clock, as on a
// machine whose encoder is behind. The first fragment reaches the disk with
// the first frame written, the next within a second of the clock all the
// same, while the frames span less than a second of the movie; the lasting
// encoder takes over from the quick start at a key frame, and every frame
// keeps its time, with nothing said by FFmpeg's MP4 writer.
TEST_F(MovieWriterTest, AFragmentReachesTheDiskEachSecondOfTheClockAndTheLastingEncoderTakesOver)
{
    const LogLinesWith muxerLines(QStringLiteral("[mp4 @"));
    const QSize size(320, 240);
    const std::unique_ptr<MovieWriter> writer = openStarted(size);
    ASSERT_TRUE(writer);
    const QString unfinished = UnfinishedMovie::pathOf(moviePath());
    const std::vector<QImage> pictures = noisePictures(size, 2);
    constexpr auto interval = 10ms;
    constexpr int frames = 300;
    int appended = 0;
    const auto appendUpTo = [&](int count) {
        for (; appended < count; ++appended) {
            appendVideoWhenReady(*writer, {pictures[appended % 2], kStart + appended * interval});
            appendAudioWhenReady(*writer, tone(kStart + appended * interval, 480, appended * 480));
        }
    };
    // Under a second of the movie, at the source's pace.
    while (appended < 96 && !holdsAFragment(unfinished)) {
        appendUpTo(appended + 1);
        std::this_thread::sleep_for(20ms);
    }
    // The frames appended so far are all encoded by the second of the clock.
    for (int waited = 0; waited < 2000 && !holdsAFragment(unfinished); ++waited)
        std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(holdsAFragment(unfinished)) << "no fragment of " << appended << " frames, " << appended * 10 << " ms";
    EXPECT_EQ(testing::videoFrameTimes(unfinished).size(), 1u)
        << "the first fragment goes with the first frame, of " << appended << " appended";
    appendUpTo(frames);
    ASSERT_TRUE(finished(*writer, kStart + frames * interval).isSuccess());

    const std::vector<double> written = testing::videoFrameTimes(moviePath());
    ASSERT_EQ(written.size(), std::size_t(frames));
    for (std::size_t index = 1; index < written.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_NEAR(written[index] - written[0], index * 0.01, 0.002);
    }
    QFile movie(moviePath());
    ASSERT_TRUE(movie.open(QIODevice::ReadOnly));
    const QByteArray bytes = movie.readAll();
    EXPECT_TRUE(bytes.contains("sliced_threads=0")) << "the lasting encoder took over";
    EXPECT_FALSE(bytes.contains("sliced_threads=1")) << "the quick start's first frame gave way to the lasting one's";
    QStringList said = muxerLines.lines();
    said.removeIf([](const QString& line) { return line.contains(QStringLiteral("codec frame size is not set")); });
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('\n')).toStdString();
}

// A microphone whose sound comes a second or more after the pictures, as one
// that works in blocks hands it over: the pictures reach the disk with their
// sound, so that a recording cut off keeps the two together, and go without
// it once they have waited a few seconds of the movie, as for a microphone
// that gives nothing at all.
TEST_F(MovieWriterTest, PicturesReachTheDiskWithTheirSoundOrOnceTheyWaitedSecondsForIt)
{
    const QSize size(320, 240);
    const std::unique_ptr<MovieWriter> writer = openStarted(size);
    ASSERT_TRUE(writer);
    const QString unfinished = UnfinishedMovie::pathOf(moviePath());
    const std::vector<QImage> pictures = noisePictures(size, 2);
    int appended = 0;
    const auto appendFramesUpTo = [&](std::chrono::seconds end) {
        for (; appended * kFrameInterval < end; ++appended)
            appendVideoWhenReady(*writer, {pictures[appended % 2], kStart + appended * kFrameInterval});
    };
    const auto appendSound = [&](std::chrono::seconds from, std::chrono::seconds to) {
        appendAudioWhenReady(*writer, tone(kStart + from, int((to - from).count() * 48000), int(from.count() * 48000)));
    };
    const auto lastFrameOnDisk = [&] {
        const std::vector<double> times = testing::videoFrameTimes(unfinished);
        return times.empty() ? 0.0 : times.back();
    };
    const auto waitForFramesOnDisk = [&](double upTo) {
        for (int waited = 0; waited < 200 && lastFrameOnDisk() < upTo; ++waited)
            std::this_thread::sleep_for(100ms);
        return lastFrameOnDisk();
    };

    appendSound(0s, 1s);
    appendFramesUpTo(3s);
    appendSound(1s, 2s);
    const double written = waitForFramesOnDisk(0.9);
    ASSERT_GE(written, 0.9) << "the frames with their sound never reached the disk";
    EXPECT_LE(written, testing::soundEnd(unfinished) + 0.001) << "a picture reached the disk before its sound";

    // No more sound: the frames after it wait three seconds of the movie.
    appendFramesUpTo(10s);
    EXPECT_GE(waitForFramesOnDisk(2.5), 2.5) << "the pictures waited on for sound that never came";
    ASSERT_TRUE(finished(*writer, kStart + appended * kFrameInterval).isSuccess());
    EXPECT_EQ(testing::videoFrameTimes(moviePath()).size(), std::size_t(appended));
}

// A still page recorded: its first picture reaches the disk at once, through
// the quick start, and again as the lasting encoder's first key frame, which
// alone the movie keeps. A second key frame a moment on would cost the
// page's whole picture again.
TEST_F(MovieWriterTest, TheFirstPictureReachesTheDiskAtOnceAndTheMovieKeepsOneKeyFrameForIt)
{
    const QSize size(640, 360);
    const std::unique_ptr<MovieWriter> writer = openStarted(size);
    ASSERT_TRUE(writer);
    const QString unfinished = UnfinishedMovie::pathOf(moviePath());
    const QImage page = noisePictures(size, 1).front();
    writer->appendVideo({page, kStart});
    for (int waited = 0; waited < 3000 && !holdsAFragment(unfinished); ++waited)
        std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(holdsAFragment(unfinished)) << "the first frame alone never reached the disk";
    EXPECT_EQ(testing::videoFrameTimes(unfinished).size(), 1u);
    // Less than a second at once, which the encoder is not told to hurry for.
    for (int index = 1; index < 30; ++index)
        appendVideoWhenReady(*writer, {page, kStart + index * kFrameInterval});
    ASSERT_TRUE(finished(*writer, kStart + 30 * kFrameInterval).isSuccess());

    const std::vector<double> frames = testing::videoFrameTimes(moviePath());
    ASSERT_EQ(frames.size(), 30u);
    const std::vector<double> keyFrames = testing::keyFrameTimes(moviePath());
    ASSERT_EQ(keyFrames.size(), 1u);
    EXPECT_DOUBLE_EQ(keyFrames.front(), frames.front());
    EXPECT_NEAR(frames[1] - frames[0], 1.0 / 30, 0.002);
}

// A screen whose reading stalls hands its last picture over again for each
// tick it missed, all at once, to an encoder that a busy machine holds back:
// the copies hold no memory of their own, so what may wait is bounded by its
// time, and every frame of three seconds' worth is kept.
TEST_F(MovieWriterTest, PicturesHandedOverAgainWaitForABusyEncoderWithoutFillingItsMemory)
{
    const OneProcessor busyMachine;
    const LogLinesWith log(kLeftOutLine);
    const QSize size(1920, 1080);
    const std::vector<QImage> pictures = noisePictures(size, 3);
    const std::unique_ptr<MovieWriter> writer = openStarted(size);
    ASSERT_TRUE(writer);
    constexpr int frames = 81;
    for (int index = 0; index < frames; ++index)
        writer->appendVideo({pictures[index / 27], kStart + index * kFrameInterval});
    ASSERT_TRUE(finished(*writer, kStart + frames * kFrameInterval).isSuccess());

    const std::optional<testing::ProbedMovie> movie = testing::probeMovie(moviePath());
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->videoFrames, frames);
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(QLatin1Char('\n')).toStdString();
}

// A second and a third of frames at once to an encoder on one processor,
// pictures it has to work at: past a second behind, it takes x264's quicker
// settings and keeps every frame, and once it has kept up for five seconds
// of the movie the lasting settings come back.
TEST_F(MovieWriterTest, AnEncoderFarBehindHurriesInsteadOfLeavingFramesOut)
{
    const OneProcessor busyMachine;
    const LogLinesWith log(kLeftOutLine);
    const std::vector<QImage> pictures = noisePictures(kBusySize, 2);
    const std::unique_ptr<MovieWriter> writer = openStarted(kBusySize);
    ASSERT_TRUE(writer);
    constexpr int burst = 40;
    for (int index = 0; index < burst; ++index)
        writer->appendVideo({pictures[index % 2], kStart + index * kFrameInterval});
    // Then a still picture, each frame soon taken in.
    constexpr int frames = burst + 10 * 30;
    for (int index = burst; index < frames; ++index) {
        appendVideoWhenReady(*writer, {pictures[0], kStart + index * kFrameInterval});
        std::this_thread::sleep_for(35ms);
    }
    ASSERT_TRUE(finished(*writer, kStart + frames * kFrameInterval).isSuccess());

    const std::optional<testing::ProbedMovie> movie = testing::probeMovie(moviePath());
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->videoFrames, frames);
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(QLatin1Char('\n')).toStdString();
    QFile file(moviePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // x264 writes its settings with each encoder's first key frame: superfast
    // estimates motion at sub-pixel level 1, veryfast at 2.
    const qsizetype hurried = bytes.indexOf("subme=1");
    ASSERT_GE(hurried, 0) << "the encoder never hurried";
    EXPECT_GT(bytes.lastIndexOf("subme=2"), hurried) << "the lasting settings never came back";
}

// The largest movie's frames fill what may wait by their memory, seven of
// them, long before they span a second of the movie: an encoder behind by a
// third of that bound hurries. Counted in time alone, one of three seconds,
// such an encoder never hurried, and a full screen's, whose frames fill the
// bound in about a second, hurried only as the bound was full: what came
// while it drained the lasting encoder and opened the quicker one, a second
// or more on a busy machine, was left out.
TEST_F(MovieWriterTest, AnEncoderHurriesWhileTheFramesThatMayWaitStillHaveRoom)
{
    const OneProcessor busyMachine;
    const LogLinesWith log(kLeftOutLine);
    constexpr QSize largest(4096, 2304);
    const std::vector<QImage> pictures = noisePictures(largest, 2);
    const std::unique_ptr<MovieWriter> writer = openStarted(largest);
    ASSERT_TRUE(writer);
    constexpr int burst = 6;
    for (int index = 0; index < burst; ++index)
        writer->appendVideo({pictures[index % 2], kStart + index * kFrameInterval});
    ASSERT_TRUE(finished(*writer, kStart + burst * kFrameInterval).isSuccess());

    const std::optional<testing::ProbedMovie> movie = testing::probeMovie(moviePath());
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->videoFrames, burst);
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(QLatin1Char('\n')).toStdString();
    QFile file(moviePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // superfast's sub-pixel level, in the settings x264 writes with each
    // encoder's first key frame.
    EXPECT_TRUE(file.readAll().contains("subme=1")) << "the encoder never hurried";
}

// The encoder's pictures hold 1.5 bytes a pixel; three seconds of frames
// wait unless that is more than the memory bound, and a frame larger than
// the whole bound still goes through alone.
TEST(MovieFrameBacklog, KeepsThreeSecondsOfFramesWithinItsMemory)
{
    const struct {
        QSize size;
        int framesTaken;
    } cases[] = {{{320, 240}, 90}, {{1280, 720}, 72}, {{1920, 1080}, 32}, {{4096, 2304}, 7}, {{16384, 8192}, 1}};
    for (const auto& row : cases) {
        SCOPED_TRACE(::testing::Message() << row.size.width() << "x" << row.size.height());
        EncodingBacklog backlog(kMovieFrameBacklog);
        const qsizetype bytes = qsizetype(row.size.width()) * row.size.height() * 3 / 2;
        int taken = 0;
        while (taken < 200 && backlog.enter(kFrameInterval, bytes))
            ++taken;
        EXPECT_EQ(taken, row.framesTaken);
        EXPECT_EQ(backlog.refused(), 1);
        backlog.leave(kFrameInterval, bytes);
        EXPECT_TRUE(backlog.enter(kFrameInterval, bytes)) << "a frame that reached the encoder makes room";
    }
}

// The name of the movie being written leads to /dev/full, where every write
// finds the disk full (the MP4 header is written out at once); the link is
// what would count as the movie, and it goes.
TEST_F(MovieWriterTest, AFullDiskIsNoSpaceAndLeavesNoFile)
{
    const QString written = UnfinishedMovie::pathOf(moviePath());
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), written));
    auto opened = openMovieWriter(moviePath(), VideoTrackSettings{{320, 240}, 23}, AudioTrackSettings{});
    ASSERT_TRUE(opened.isFailure());
    EXPECT_EQ(opened.error().kind, MovieWriterError::Kind::noSpace) << opened.error().detail.toStdString();
    EXPECT_FALSE(QFileInfo(written).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral("/dev/full")));
}

TEST(MovieWriterOpening, APathThatCannotBeWrittenIsPermissionDenied)
{
    // sysfs refuses new files to everyone, root included, as the build
    // machines' tests run.
    auto opened = openMovieWriter(QStringLiteral("/sys/orvel-movie.mp4"), VideoTrackSettings{{64, 48}, 23},
                                  AudioTrackSettings{});
    ASSERT_TRUE(opened.isFailure());
    EXPECT_EQ(opened.error().kind, MovieWriterError::Kind::permissionDenied) << opened.error().detail.toStdString();
}

} // namespace
} // namespace orvel
