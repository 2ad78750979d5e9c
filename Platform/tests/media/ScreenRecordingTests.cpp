#include "Platform/PlatformLoader.h"
#include "Platform/dispatch/SerialQueue.h"
#include "Platform/logging/LibraryLog.h"
#include "Platform/recording/MicrophoneSource.h"
#include "Platform/recording/ScreenFrameSource.h"
#include "Platform/recording/ToneSoundInput.h"
#include "Platform/recording/X11ScreenFrameSource.h"

#include "Platform/testing/ColouredWindows.h"
#include "Platform/testing/HeldProcess.h"
#include "Platform/testing/PrivateSoundServer.h"
#include "Platform/testing/SoundListener.h"
#include "Platform/testing/ColouredScene.h"
#include "Platform/testing/MovieProbe.h"
#include "Platform/testing/PipeSource.h"
#include "Platform/tests/media/PrivateXServer.h"
#include "Platform/tests/media/RecordingSession.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace orvel {
namespace {

using namespace std::chrono_literals;
using testing::ColouredScene;
using testing::expectTheSceneIn;
using testing::kRecorded;

class ScreenRecordingTest : public ::testing::Test {
protected:
    QString moviePath() const { return m_folder.filePath(QStringLiteral("recording.mp4")); }

private:
    QTemporaryDir m_folder;
};

// The frame source on the display $DISPLAY names, and the private sound
// server's monitor as the microphone, for two seconds into the writer. As a
// recording does, the session and the frames start once the sound server
// delivers, which can take it a second or two.
TEST_F(ScreenRecordingTest, RealTimeFramesAndMicrophoneRecordTheRectangleAndTheTone)
{
    testing::PrivateSoundServer sound(440);
    ASSERT_TRUE(sound.isRunning());
    const ColouredScene scene;

    std::optional<testing::RecordingSession> session;
    std::atomic<bool> recording = false;
    std::promise<void> sounding;
    std::once_flag firstSound;
    auto microphone = MicrophoneSource::open(testing::PrivateSoundServer::microphoneName());
    ASSERT_TRUE(microphone.isSuccess()) << microphone.error().description().toStdString();
    microphone.value()->start(
        [&](AudioBuffer buffer) {
            std::call_once(firstSound, [&] { sounding.set_value(); });
            if (recording)
                session->appendAudio(std::move(buffer));
        },
        [](MicrophoneError error) { ADD_FAILURE() << error.description().toStdString(); });
    ASSERT_EQ(sounding.get_future().wait_for(10s), std::future_status::ready) << "no sound";
    session.emplace(moviePath(), kRecorded.size(), true);
    ASSERT_TRUE(session->isOpen());
    recording = true;
    X11ScreenFrameSource frames(kRecorded, qgetenv("DISPLAY"));
    std::optional<ScreenRecordingError> stoppedByItself;
    ASSERT_TRUE(frames.start([&](VideoFrame frame) { session->appendVideo(std::move(frame)); },
                             [&](ScreenRecordingError error) { stoppedByItself = error; })
                    .isSuccess());
    std::this_thread::sleep_for(2s);
    frames.stop();
    microphone.value()->stop();
    ASSERT_TRUE(session->finish().isSuccess());

    EXPECT_FALSE(stoppedByItself);
    EXPECT_EQ(session->videoQueueLabel(), QString::fromLatin1(ScreenFrameSource::deliveryQueueLabel));
    EXPECT_EQ(session->audioQueueLabel(), QString::fromLatin1(MicrophoneSource::deliveryQueueLabel));
    const std::optional<testing::ProbedMovie> movie = testing::probeMovie(moviePath());
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->videoCodec, QStringLiteral("h264"));
    EXPECT_EQ(movie->videoSize, kRecorded.size());
    EXPECT_GE(movie->videoFrames, 20) << "about 30 frames a second";
    EXPECT_NEAR(movie->durationSeconds, 2.0, 0.4);
    expectTheSceneIn(testing::movieFrameAt(moviePath(), 1.0));
    const std::optional<int> peak = testing::loudestFrequency(moviePath(), 0.8, 1.8);
    ASSERT_TRUE(peak);
    EXPECT_NEAR(*peak, 440, 2);
}

// At the pace of real sound: a buffer of 20 ms is handed over once its last
// sample would have been heard, never sooner, however many a busy machine
// delivers late and at once.
TEST(MicrophoneSourceTest, RealTimeToneInputDeliversRisingBuffersOnTheMicrophoneQueue)
{
    const auto made = std::chrono::steady_clock::now();
    MicrophoneSource tone(std::make_unique<ToneSoundInput>(440));
    std::mutex mutex;
    std::condition_variable delivered;
    std::vector<HostTime> stamps;
    QString label;
    tone.start(
        [&](AudioBuffer buffer) {
            std::lock_guard lock(mutex);
            stamps.push_back(buffer.presentationTime);
            label = SerialQueue::currentLabel();
            delivered.notify_all();
        },
        [](MicrophoneError) { ADD_FAILURE() << "the tone never stops by itself"; });
    {
        std::unique_lock lock(mutex);
        EXPECT_TRUE(delivered.wait_for(lock, 10s, [&] { return stamps.size() >= 15; }));
    }
    tone.stop();
    const auto heardUntil = std::chrono::steady_clock::now() - made;

    std::lock_guard lock(mutex);
    EXPECT_LE(stamps.size(), std::size_t(heardUntil / 20ms)) << "faster than real sound";
    EXPECT_TRUE(std::is_sorted(stamps.begin(), stamps.end()));
    EXPECT_EQ(std::adjacent_find(stamps.begin(), stamps.end()), stamps.end());
    EXPECT_EQ(label, QString::fromLatin1(MicrophoneSource::deliveryQueueLabel));
}

TEST(MicrophoneSourceTest, ASourceTheSoundServerDoesNotKnowIsAnErrorNamingIt)
{
    testing::PrivateSoundServer sound;
    ASSERT_TRUE(sound.isRunning());
    const auto opened = MicrophoneSource::open(QStringLiteral("no-such-microphone"));
    ASSERT_TRUE(opened.isFailure());
    EXPECT_EQ(opened.error().kind, MicrophoneError::Kind::unknownSource);
    EXPECT_TRUE(opened.error().description().contains(QStringLiteral("\"no-such-microphone\"")))
        << opened.error().description().toStdString();
}

// The sound server hands the sine source's sound over in blocks of two
// seconds: each block is taken whole and follows the one before by its count
// of samples, never leaving a gap (the time line moves back when a block
// shows the sound to be older than the first ones said), and a stop right
// after a block ends at once rather than at the next one.
TEST(MicrophoneSourceTest, RealTimeASourceThatGivesItsSoundInBlocksIsTakenWholeAndStopsAtOnce)
{
    testing::PrivateSoundServer sound(std::nullopt, 440);
    ASSERT_TRUE(sound.isRunning());
    auto microphone = MicrophoneSource::open(testing::PrivateSoundServer::blockSourceName());
    ASSERT_TRUE(microphone.isSuccess()) << microphone.error().description().toStdString();
    std::mutex mutex;
    std::vector<AudioBuffer> buffers;
    std::promise<void> aSecondBlock;
    microphone.value()->start(
        [&](AudioBuffer buffer) {
            std::lock_guard lock(mutex);
            buffers.push_back(std::move(buffer));
            if (buffers.back().length() >= 500ms && std::count_if(buffers.begin(), buffers.end(), [](const AudioBuffer& taken) {
                    return taken.length() >= 500ms;
                }) == 2)
                aSecondBlock.set_value();
        },
        [](MicrophoneError error) { ADD_FAILURE() << error.description().toStdString(); });
    ASSERT_EQ(aSecondBlock.get_future().wait_for(15s), std::future_status::ready) << "no blocks came";
    {
        // No next block comes while the server is held: a stop that waited
        // for one would return only once the bound let the server go.
        const testing::HeldProcess heldServer(pid_t(sound.processId()), 15s);
        microphone.value()->stop();
        EXPECT_FALSE(heldServer.releasedByTheBound()) << "the stop waited for the next block";
    }

    std::lock_guard lock(mutex);
    for (std::size_t index = 1; index < buffers.size(); ++index) {
        const HostTime expected = buffers[index - 1].presentationTime + buffers[index - 1].length();
        EXPECT_LE(buffers[index].presentationTime - expected, 20ms) << "buffer " << index;
    }
}

// The microphone goes away with the sound server (killed or restarted), or
// on its own while the server lives (a device unplugged, its module
// unloaded): the server would then carry the stream on with another source,
// mostly a silent one. Either way the microphone stops, saying so.
struct VanishingCase {
    const char* name;
    std::function<void(std::unique_ptr<testing::PrivateSoundServer>&)> takeAway;
};

class VanishingMicrophoneTest : public ::testing::TestWithParam<VanishingCase> {};

TEST_P(VanishingMicrophoneTest, StopsTheMicrophoneWithAnError)
{
    auto sound = std::make_unique<testing::PrivateSoundServer>();
    ASSERT_TRUE(sound->isRunning());
    auto microphone = MicrophoneSource::open(testing::PrivateSoundServer::microphoneName());
    ASSERT_TRUE(microphone.isSuccess()) << microphone.error().description().toStdString();
    std::promise<MicrophoneError> stopped;
    microphone.value()->start([](AudioBuffer) {}, [&](MicrophoneError error) { stopped.set_value(error); });
    GetParam().takeAway(sound);
    auto verdict = stopped.get_future();
    ASSERT_EQ(verdict.wait_for(10s), std::future_status::ready);
    const MicrophoneError error = verdict.get();
    EXPECT_EQ(error.kind, MicrophoneError::Kind::vanished);
    EXPECT_EQ(error.sourceName, testing::PrivateSoundServer::microphoneName());
}

INSTANTIATE_TEST_SUITE_P(
    MicrophoneSourceTest, VanishingMicrophoneTest,
    ::testing::Values(VanishingCase{"theServerEnds", [](auto& sound) { sound.reset(); }},
                      VanishingCase{"itsSourceIsRemoved",
                                    [](auto&) {
                                        ASSERT_EQ(QProcess::execute(QStringLiteral("pactl"),
                                                                    {QStringLiteral("unload-module"),
                                                                     QStringLiteral("module-remap-source")}),
                                                  0);
                                    }}),
    [](const ::testing::TestParamInfo<VanishingCase>& testCase) { return std::string(testCase.param.name); });

// A sound server that hangs takes the connection and answers nothing: the
// opening gives up after its bound and says why, rather than keep the
// recording's start waiting for ever.
TEST(MicrophoneSourceTest, RealTimeASoundServerThatHangsIsGivenUpAfterTheBound)
{
    testing::PrivateSoundServer sound;
    ASSERT_TRUE(sound.isRunning());
    ASSERT_EQ(::kill(static_cast<pid_t>(sound.processId()), SIGSTOP), 0);
    const auto opening = std::chrono::steady_clock::now();
    auto opened = std::async(std::launch::async,
                             [] { return MicrophoneSource::open(testing::PrivateSoundServer::microphoneName()); });
    const std::future_status answered = opened.wait_for(30s);
    ::kill(static_cast<pid_t>(sound.processId()), SIGCONT);
    ASSERT_EQ(answered, std::future_status::ready) << "the opening waits for the hung server";
    EXPECT_GE(std::chrono::steady_clock::now() - opening, MicrophoneError::answerBound - 100ms);
    const auto microphone = opened.get();
    ASSERT_TRUE(microphone.isFailure());
    EXPECT_EQ(microphone.error().kind, MicrophoneError::Kind::unanswered);
    EXPECT_TRUE(microphone.error().description().contains(testing::PrivateSoundServer::microphoneName()))
        << microphone.error().description().toStdString();
}

// A sound server that hangs while the microphone records keeps the stream
// and sends nothing more: once no sound has come for the bound, longer than
// any block, the microphone stops, saying that it stopped answering.
TEST(MicrophoneSourceTest, RealTimeASoundServerThatHangsWhileRecordingStopsTheMicrophoneAfterTheBound)
{
    testing::PrivateSoundServer sound;
    ASSERT_TRUE(sound.isRunning());
    auto microphone = MicrophoneSource::open(testing::PrivateSoundServer::microphoneName());
    ASSERT_TRUE(microphone.isSuccess()) << microphone.error().description().toStdString();
    std::promise<void> heard;
    std::atomic<bool> anySound = false;
    std::promise<MicrophoneError> stopped;
    microphone.value()->start(
        [&](AudioBuffer) {
            if (!anySound.exchange(true))
                heard.set_value();
        },
        [&](MicrophoneError error) { stopped.set_value(error); });
    ASSERT_EQ(heard.get_future().wait_for(10s), std::future_status::ready) << "no sound came";

    std::future<MicrophoneError> verdict = stopped.get_future();
    {
        const auto held = std::chrono::steady_clock::now();
        const testing::HeldProcess hungServer(pid_t(sound.processId()), 30s);
        ASSERT_EQ(verdict.wait_for(30s), std::future_status::ready) << "the microphone waits for the hung server";
        EXPECT_GE(std::chrono::steady_clock::now() - held, MicrophoneError::answerBound - 100ms);
    }
    const MicrophoneError error = verdict.get();
    EXPECT_EQ(error.kind, MicrophoneError::Kind::stoppedAnswering);
    EXPECT_TRUE(error.description().contains(QStringLiteral("stopped answering"))) << error.description().toStdString();
    microphone.value()->stop();
}

// What a microphone handed over, and when each buffer came.
struct HeardBuffers {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<AudioBuffer> buffers;
    std::vector<HostTime> deliveredAt;
    std::optional<MicrophoneError> stopped;

    void start(MicrophoneSource& microphone)
    {
        microphone.start(
            [this](AudioBuffer buffer) {
                const std::lock_guard lock(mutex);
                buffers.push_back(std::move(buffer));
                deliveredAt.push_back(hostClockNow());
                changed.notify_all();
            },
            [this](MicrophoneError error) {
                const std::lock_guard lock(mutex);
                stopped = error;
                changed.notify_all();
            });
    }
    // Waits, at most the bound, until the condition holds or the microphone stopped.
    bool waitUntil(std::chrono::seconds bound, const std::function<bool()>& condition)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, bound, [&] { return stopped || condition(); }) && condition();
    }
    std::chrono::nanoseconds heard() const
    {
        std::chrono::nanoseconds total {};
        for (const AudioBuffer& buffer : buffers)
            total += buffer.length();
        return total;
    }
    // Each buffer begins where the one before ends.
    void expectBackToBack() const
    {
        for (std::size_t index = 1; index < buffers.size(); ++index) {
            const HostTime expected = buffers[index - 1].presentationTime + buffers[index - 1].length();
            EXPECT_LE(std::chrono::abs(buffers[index].presentationTime - expected), 20ms) << "buffer " << index;
        }
    }
};

// The first sample that sounds; the count of samples when none does.
qsizetype firstSoundingSample(const AudioBuffer& buffer)
{
    const qsizetype count = buffer.samples.size() / qsizetype(sizeof(float));
    for (qsizetype index = 0; index < count; ++index) {
        float sample = 0;
        std::memcpy(&sample, buffer.samples.constData() + index * qsizetype(sizeof(float)), sizeof(float));
        if (sample != 0.0f)
            return index;
    }
    return count;
}

bool isSilent(const AudioBuffer& buffer)
{
    return firstSoundingSample(buffer) * qsizetype(sizeof(float)) == buffer.samples.size();
}

// The test sound server's pipe source read as a microphone, what it hands
// over heard from its opening on.
struct HeardPipe {
    testing::PrivateSoundServer sound;
    testing::PipeSource pipe;
    HeardBuffers heard;
    std::unique_ptr<MicrophoneSource> microphone;

    void open()
    {
        ASSERT_TRUE(sound.isRunning());
        ASSERT_TRUE(pipe.isReady());
        auto opened = MicrophoneSource::open(testing::PipeSource::name());
        ASSERT_TRUE(opened.isSuccess()) << opened.error().description().toStdString();
        microphone = std::move(opened).value();
        heard.start(*microphone);
    }
};

// A program that hands its sound over in blocks writes a block at once, and
// the sound server brings it in pieces a few milliseconds apart: each block
// is read whole, where its count places it, right after the one before, its
// first piece not placed as if just heard.
TEST(MicrophoneSourceTest, RealTimeABlockThatComesInPiecesIsReadWholeAfterTheOneBefore)
{
    HeardPipe rig;
    ASSERT_NO_FATAL_FAILURE(rig.open());
    HeardBuffers& heard = rig.heard;
    for (int block = 0; block < 3; ++block) {
        std::this_thread::sleep_for(1s);
        rig.pipe.writeTone(1s);
        ASSERT_TRUE(heard.waitUntil(30s, [&] { return heard.heard() >= (block + 1) * 1s - 10ms; }))
            << "block " << block << " never came whole";
    }
    rig.microphone->stop();

    const std::lock_guard lock(heard.mutex);
    EXPECT_FALSE(heard.stopped);
    EXPECT_EQ(heard.buffers.size(), 3u) << "a block read in pieces";
    heard.expectBackToBack();
}

// A source that gives nothing while its sound server answers (a pipe whose
// writer is silent) is silent, not gone: past the bound the microphone gives
// silence as time passes instead of stopping, and the sound that comes then
// lies where it was heard, after the silence and not over it, not where the
// silence began.
TEST(MicrophoneSourceTest, RealTimeASourceThatGivesNothingWhileTheServerAnswersIsSilence)
{
    testing::PrivateSoundServer sound;
    ASSERT_TRUE(sound.isRunning());
    testing::PipeSource pipe;
    ASSERT_TRUE(pipe.isReady());
    const HostTime opening = hostClockNow();
    auto microphone = MicrophoneSource::open(testing::PipeSource::name());
    ASSERT_TRUE(microphone.isSuccess()) << microphone.error().description().toStdString();
    HeardBuffers heard;
    heard.start(*microphone.value());
    const auto silenceFor = MicrophoneError::answerBound + 2s;
    ASSERT_TRUE(heard.waitUntil(60s, [&] { return heard.heard() >= silenceFor; }))
        << (heard.stopped ? heard.stopped->description().toStdString() : std::string("no silence came"));
    const HostTime toneWritten = hostClockNow();
    pipe.writeTone(500ms);
    ASSERT_TRUE(heard.waitUntil(30s, [&] { return !isSilent(heard.buffers.back()); })) << "the tone never came";
    microphone.value()->stop();

    const std::lock_guard lock(heard.mutex);
    EXPECT_FALSE(heard.stopped);
    const auto tone = std::find_if(heard.buffers.begin(), heard.buffers.end(),
                                   [](const AudioBuffer& buffer) { return !isSilent(buffer); });
    ASSERT_NE(tone, heard.buffers.end());
    ASSERT_NE(tone, heard.buffers.begin());
    EXPECT_GE(heard.buffers.front().presentationTime, opening) << "silence from before the opening";
    // The tone lies after the silence given, not over it, where it was
    // heard: over the half second before it was written, at the latest when
    // it came.
    const AudioBuffer& silence = *std::prev(tone);
    EXPECT_GE(tone->presentationTime, silence.presentationTime + silence.length() - 1ms);
    const HostTime toneBegins =
        tone->presentationTime + HostTime(std::int64_t(firstSoundingSample(*tone)) * 1'000'000'000 / tone->sampleRate);
    EXPECT_GE(toneBegins, toneWritten - 500ms - 100ms);
    EXPECT_LE(toneBegins, heard.deliveredAt[std::size_t(tone - heard.buffers.begin())]);
}

// A program that hands its sound over in blocks of seconds, each written at
// once as the sound of the seconds before it, from the opening on: nothing
// tells the first block's length before it comes, and each comes as late as
// it is long, past the bound after which a quiet source is silent. Each
// lies where it was heard, the first from the opening, right after the one
// before, and no silence is given for the time a block then brings.
TEST(MicrophoneSourceTest, RealTimeBlocksOfSecondsLieWhereTheyWereHeardWithoutSilenceUnderThem)
{
    constexpr auto kBlock = 6s;
    HeardPipe rig;
    ASSERT_NO_FATAL_FAILURE(rig.open());
    HeardBuffers& heard = rig.heard;
    std::vector<HostTime> written;
    for (int block = 0; block < 2; ++block) {
        std::this_thread::sleep_for(kBlock);
        written.push_back(hostClockNow());
        rig.pipe.writeTone(kBlock);
        ASSERT_TRUE(heard.waitUntil(30s, [&] { return heard.heard() >= (block + 1) * kBlock - 10ms; }))
            << "block " << block << " never came whole";
    }
    rig.microphone->stop();

    const std::lock_guard lock(heard.mutex);
    EXPECT_FALSE(heard.stopped);
    EXPECT_EQ(std::count_if(heard.buffers.begin(), heard.buffers.end(), isSilent), 0) << "silence under a block";
    heard.expectBackToBack();
    EXPECT_LE(std::chrono::abs(heard.buffers.front().presentationTime - (written.front() - kBlock)), 300ms);
}

// A program that hands its sound over as it comes stops for a few seconds,
// less than a hung server is given, and speaks again at the pace it is
// heard (a headset that drops out without its server being told): the
// sound after the silence lies where it was heard, not right after the
// sound before it, which would place all that follows early by the
// silence's length.
TEST(MicrophoneSourceTest, RealTimeSoundAfterAShortSilenceLiesWhereItWasHeard)
{
    constexpr auto kSpeaking = 1s;
    constexpr auto kSilence = 3s;
    HeardPipe rig;
    ASSERT_NO_FATAL_FAILURE(rig.open());
    HeardBuffers& heard = rig.heard;
    rig.pipe.speak(kSpeaking);
    const HostTime fellSilent = hostClockNow();
    std::this_thread::sleep_for(kSilence);
    const HostTime spokeAgain = hostClockNow();
    rig.pipe.speak(kSpeaking);
    ASSERT_TRUE(heard.waitUntil(30s, [&] { return heard.heard() >= 2 * kSpeaking - 50ms; })) << "the words never came";
    rig.microphone->stop();

    const std::lock_guard lock(heard.mutex);
    EXPECT_FALSE(heard.stopped);
    const auto afterTheSilence = std::adjacent_find(heard.buffers.begin(), heard.buffers.end(),
        [](const AudioBuffer& before, const AudioBuffer& after) {
            return after.presentationTime - (before.presentationTime + before.length()) > 500ms;
        });
    ASSERT_NE(afterTheSilence, heard.buffers.end()) << "the silence was closed up";
    const AudioBuffer& first = *std::next(afterTheSilence);
    EXPECT_LE(std::chrono::abs(first.presentationTime - spokeAgain), 150ms) << "the words after the silence lie elsewhere";
    EXPECT_NEAR(std::chrono::duration<double>(first.presentationTime
                                              - (afterTheSilence->presentationTime + afterTheSilence->length()))
                    .count(),
                std::chrono::duration<double>(spokeAgain - fellSilent).count(), 0.15);
}

// A source that the sound server suspends for seconds (a headset that drops
// out) gives nothing meanwhile, and its sound comes again at the pace it is
// heard: it lies where it was heard, after the silence of the suspension,
// not right after the sound before it, which would place all that follows
// early by the suspension's length.
TEST(MicrophoneSourceTest, RealTimeASuspendedSourceKeepsTheSilenceOfItsSuspension)
{
    constexpr auto kSuspended = 3s;
    testing::PrivateSoundServer sound(440);
    ASSERT_TRUE(sound.isRunning());
    testing::SoundListener desktop(sound, testing::PrivateSoundServer::microphoneName());
    ASSERT_TRUE(desktop.hears());
    auto microphone = MicrophoneSource::open(testing::PrivateSoundServer::microphoneName());
    ASSERT_TRUE(microphone.isSuccess()) << microphone.error().description().toStdString();
    HeardBuffers heard;
    heard.start(*microphone.value());
    ASSERT_TRUE(heard.waitUntil(30s, [&] { return heard.heard() >= 1s; })) << "no sound came";
    ASSERT_TRUE(sound.suspendSource(testing::PrivateSoundServer::microphoneName(), true));
    std::this_thread::sleep_for(kSuspended);
    ASSERT_TRUE(sound.suspendSource(testing::PrivateSoundServer::microphoneName(), false));
    const HostTime resumed = hostClockNow();
    ASSERT_TRUE(heard.waitUntil(30s, [&] { return heard.deliveredAt.back() >= resumed + 1s; }))
        << "no sound came after the suspension";
    microphone.value()->stop();

    const std::lock_guard lock(heard.mutex);
    EXPECT_FALSE(heard.stopped);
    heard.expectBackToBack();
    // The last sound was heard by the time it came, a moment before.
    const AudioBuffer& last = heard.buffers.back();
    EXPECT_LE(std::chrono::abs(last.presentationTime + last.length() - heard.deliveredAt.back()), 400ms)
        << "the sound after the suspension lies early";
    // The silence from the first sound on is the suspension's.
    std::vector<float> samples;
    for (const AudioBuffer& buffer : heard.buffers) {
        const auto* first = reinterpret_cast<const float*>(buffer.samples.constData());
        samples.insert(samples.end(), first, first + buffer.samples.size() / qsizetype(sizeof(float)));
    }
    const auto firstSound = std::ranges::find_if(samples, [](float sample) { return sample != 0.0f; });
    const auto silentSamples = std::count(firstSound, samples.end(), 0.0f);
    EXPECT_NEAR(double(silentSamples) / 48000, std::chrono::duration<double>(kSuspended).count(), 0.5)
        << "the suspension's silence was closed up";
}

TEST(ScreenFrameSourceTest, RealTimeStopsByItselfWhenTheXServerGoesAway)
{
    testing::PrivateXServer server;
    ASSERT_FALSE(server.name().isEmpty()) << "Xvfb did not start";
    X11ScreenFrameSource source(QRect(0, 0, 64, 48), server.name());
    std::promise<void> firstFrame;
    std::atomic<bool> seenFrame = false;
    std::promise<ScreenRecordingError> stopped;
    ASSERT_TRUE(source
                    .start(
                        [&](VideoFrame) {
                            if (!seenFrame.exchange(true))
                                firstFrame.set_value();
                        },
                        [&](ScreenRecordingError error) { stopped.set_value(error); })
                    .isSuccess());
    ASSERT_EQ(firstFrame.get_future().wait_for(5s), std::future_status::ready);
    server.end();
    auto verdict = stopped.get_future();
    ASSERT_EQ(verdict.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(verdict.get().kind, ScreenRecordingError::Kind::connectionLost);
}

// The read that tells that the rectangle can be read is the recording's
// first frame: a busy machine makes every read wait long for the server,
// and a second read before the first picture puts the picture that much
// later. The server held still from the moment the source has started
// holds no frame back; the hold is 2 s, which a read made after the start
// would outlast by far.
TEST(ScreenFrameSourceTest, RealTimeTheFirstFrameIsTheReadThatStartedTheSource)
{
    testing::PrivateXServer server;
    ASSERT_FALSE(server.name().isEmpty()) << "Xvfb did not start";
    X11ScreenFrameSource source(QRect(0, 0, 64, 48), server.name());
    std::promise<std::chrono::steady_clock::time_point> firstFrame;
    std::atomic<bool> seenFrame = false;
    ASSERT_TRUE(source
                    .start(
                        [&](VideoFrame) {
                            if (!seenFrame.exchange(true))
                                firstFrame.set_value(std::chrono::steady_clock::now());
                        },
                        [](ScreenRecordingError) {})
                    .isSuccess());
    server.stall(2s);
    const auto holdEnded = std::chrono::steady_clock::now();
    auto arrived = firstFrame.get_future();
    ASSERT_EQ(arrived.wait_for(5s), std::future_status::ready);
    EXPECT_LT(arrived.get(), holdEnded - 1s) << "the first frame waited for a read after the start";
    source.stop();
}

// The server's default pointer sits in the middle of its black root window:
// the frames show it there, and only there.
TEST(ScreenFrameSourceTest, RealTimeFramesShowThePointer)
{
    testing::PrivateXServer server;
    ASSERT_FALSE(server.name().isEmpty()) << "Xvfb did not start";
    const QRect middle(testing::PrivateXServer::width / 2 - 32, testing::PrivateXServer::height / 2 - 32, 64, 64);
    struct Case {
        const char* name;
        QRect rect;
        bool showsPointer;
    };
    for (const Case& test : {Case{"around the pointer", middle, true}, Case{"away from it", QRect(0, 0, 64, 64), false}}) {
        SCOPED_TRACE(test.name);
        X11ScreenFrameSource source(test.rect, server.name());
        std::promise<QImage> firstFrame;
        std::atomic<bool> seenFrame = false;
        const Result<void, ScreenRecordingError> started = source.start(
            [&](VideoFrame frame) {
                if (!seenFrame.exchange(true))
                    firstFrame.set_value(frame.image);
            },
            [](ScreenRecordingError) {});
        ASSERT_TRUE(started.isSuccess()) << started.error().description().toStdString() << ": "
                                         << started.error().detail.toStdString();
        auto frame = firstFrame.get_future();
        ASSERT_EQ(frame.wait_for(5s), std::future_status::ready);
        source.stop();
        const QImage image = frame.get();
        int lit = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                lit += qGray(image.pixel(x, y)) > 64 ? 1 : 0;
        }
        EXPECT_EQ(lit > 0, test.showsPointer) << lit << " light pixels";
    }
}

// A recorder that falls behind has frames waiting for it when it stops the
// source: they are the end of its movie, handed over before stop() returns.
TEST(ScreenFrameSourceTest, RealTimeFramesReadBeforeTheStopAreHandedOver)
{
    testing::PrivateXServer server;
    ASSERT_FALSE(server.name().isEmpty()) << "Xvfb did not start";
    X11ScreenFrameSource source(QRect(0, 0, 64, 48), server.name());
    std::promise<void> firstFrame;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::vector<HostTime> handled;
    ASSERT_TRUE(source
                    .start(
                        [&](VideoFrame frame) {
                            handled.push_back(frame.presentationTime);
                            if (handled.size() == 1) {
                                firstFrame.set_value();
                                released.wait();
                            }
                        },
                        [](ScreenRecordingError) {})
                    .isSuccess());
    ASSERT_EQ(firstFrame.get_future().wait_for(5s), std::future_status::ready);
    // The reader goes on while the recorder holds the first frame.
    std::this_thread::sleep_for(500ms);
    std::thread stopping([&] { source.stop(); });
    std::this_thread::sleep_for(100ms);
    release.set_value();
    stopping.join();

    EXPECT_GE(handled.size(), 2u);
    EXPECT_TRUE(std::is_sorted(handled.begin(), handled.end()));
}

// The server held still makes the reader late, as a busy machine does: the
// ticks of a short stall get the last frame again, those of a long one none.
// The log's line counts each tick once, and the frames it says were handed
// over are those the recorder got.
TEST(ScreenFrameSourceTest, RealTimeTheLogCountsEachTickOnceAndTheFramesHandedOver)
{
    testing::PrivateXServer server;
    ASSERT_FALSE(server.name().isEmpty()) << "Xvfb did not start";
    std::mutex mutex;
    QStringList lines;
    const LibraryLog::Destination log([&](LibraryLog::Level, const QString& line) {
        const std::lock_guard lock(mutex);
        if (line.startsWith(QStringLiteral("The screen recording handed over")))
            lines << line;
    });
    X11ScreenFrameSource source(QRect(0, 0, 64, 48), server.name());
    std::atomic<int> received = 0;
    ASSERT_TRUE(source.start([&](VideoFrame) { ++received; }, [](ScreenRecordingError) {}).isSuccess());
    const auto receivedMore = [&](int frames) {
        const int before = received.load();
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (received.load() < before + frames && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
        return received.load() >= before + frames;
    };
    ASSERT_TRUE(receivedMore(3));
    server.stall(250ms);
    ASSERT_TRUE(receivedMore(3));
    server.stall(1s);
    ASSERT_TRUE(receivedMore(3));
    source.stop();

    const std::lock_guard lock(mutex);
    ASSERT_EQ(lines.size(), 1) << lines.join(QLatin1Char('\n')).toStdString();
    static const QRegularExpression counts(QStringLiteral(
        R"(handed over (\d+) frames for (\d+) ticks: (\d+) of them repeat the frame before, read late, and (\d+) ticks have none)"));
    const QRegularExpressionMatch match = counts.match(lines.first());
    ASSERT_TRUE(match.hasMatch()) << lines.first().toStdString();
    const int handedOver = match.captured(1).toInt();
    const int ticks = match.captured(2).toInt();
    const int repeated = match.captured(3).toInt();
    const int none = match.captured(4).toInt();
    EXPECT_EQ(handedOver, received.load());
    EXPECT_EQ(handedOver + none, ticks);
    EXPECT_GE(repeated, 4) << "the short stall's ticks";
    EXPECT_GE(none, 20) << "the long stall's ticks";
    EXPECT_EQ(source.droppedFrames(), none);
}

TEST(ScreenFrameSourceTest, OffX11TheSourceFailsAsNotSupported)
{
    const PlatformLoader loader(DisplayServer::other, {});
    const std::unique_ptr<ScreenFrameSource> source = loader.createScreenFrameSource(kRecorded);
    const Result<void, ScreenRecordingError> started = source->start([](VideoFrame) {}, [](ScreenRecordingError) {});
    ASSERT_TRUE(started.isFailure());
    EXPECT_EQ(started.error().description(), QStringLiteral("Screen recording is not supported on this display server"));
}

} // namespace
} // namespace orvel
