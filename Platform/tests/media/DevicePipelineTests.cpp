#include "Platform/PlatformLoader.h"
#include "Platform/recording/DevicePipeline.h"
#include "Platform/recording/MicrophoneError.h"

#include "Platform/testing/HeldProcess.h"
#include "Platform/testing/PrivateSoundServer.h"
#include "Platform/testing/SoundListener.h"
#include "Platform/testing/ColouredScene.h"
#include "Platform/testing/MovieProbe.h"
#include "Platform/testing/PipeSource.h"
#include "Platform/tests/media/PrivateXServer.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <thread>

namespace orvel {
namespace {

using namespace std::chrono_literals;
using testing::kRecorded;

class DevicePipelineTest : public ::testing::Test {
protected:
    DevicePipelineSettings settings(std::optional<QString> microphone = std::nullopt) const
    {
        DevicePipelineSettings chosen;
        chosen.moviePath = moviePath();
        chosen.nativeRect = kRecorded;
        chosen.microphone = std::move(microphone);
        chosen.video = VideoTrackSettings{kRecorded.size(), 23};
        return chosen;
    }

    QString moviePath() const { return m_folder.filePath(QStringLiteral("recording.mp4")); }

    // A private sound server with a pipe source on it that the test writes
    // into, a scene to record, and a pipeline recording that pipe.
    struct PipeRecording {
        testing::PrivateSoundServer sound;
        testing::PipeSource pipe;
        const testing::ColouredScene scene;
        std::unique_ptr<DevicePipeline> pipeline;
    };
    void open(PipeRecording& rig, std::function<void(std::uint8_t*, int, QSize)> drawOverFrame = {}) const
    {
        ASSERT_TRUE(rig.sound.isRunning());
        ASSERT_TRUE(rig.pipe.isReady());
        DevicePipelineSettings chosen = settings(testing::PipeSource::name());
        chosen.drawOverFrame = std::move(drawOverFrame);
        auto opened = PlatformLoader::forApplication().openDevicePipeline(chosen);
        ASSERT_TRUE(opened.isSuccess()) << opened.error().description().toStdString();
        rig.pipeline = std::move(opened).value();
    }

    using Clock = std::chrono::steady_clock;

    // When a recording's steps happened, on the test's clock.
    struct Timeline {
        Clock::time_point started;
        std::vector<Clock::time_point> steps;
        Clock::time_point stopped;
        // When the movie was finished.
        Clock::time_point finished;

        static double seconds(Clock::time_point from, Clock::time_point to)
        {
            return std::chrono::duration<double>(to - from).count();
        }
        // The seconds from the first frame to the stop, less those from step
        // `paused` to step `resumed` when given: what the movie holds,
        // however late a busy machine ran each step.
        double recorded(std::optional<std::pair<std::size_t, std::size_t>> pause = std::nullopt) const
        {
            const double whole = seconds(started, stopped);
            return pause ? whole - seconds(steps.at(pause->first), steps.at(pause->second)) : whole;
        }
    };

    // Runs the pipeline from its first frame: the actions in turn, each
    // followed by its wait, then stops it; how it finished, and when each
    // step came.
    Result<void, DevicePipelineError> record(DevicePipeline& pipeline,
                                             const std::vector<std::pair<std::function<void()>, std::chrono::milliseconds>>& steps,
                                             Timeline* timeline = nullptr)
    {
        std::promise<Clock::time_point> started;
        std::promise<Result<void, DevicePipelineError>> finished;
        Clock::time_point finishedAt;
        pipeline.start({[&] { started.set_value(Clock::now()); },
                        [](DevicePipelineError error) { ADD_FAILURE() << error.description().toStdString(); },
                        [&](Result<void, DevicePipelineError> result) {
                            finishedAt = Clock::now();
                            finished.set_value(std::move(result));
                        }});
        const auto failure = [](const char* why) {
            return Result<void, DevicePipelineError>::failure(
                {DevicePipelineError::Kind::movieFailed, {}, {MovieWriterError::Kind::writeFailed, QString::fromLatin1(why)}});
        };
        auto firstFrame = started.get_future();
        if (firstFrame.wait_for(20s) != std::future_status::ready) {
            pipeline.stop();
            finished.get_future().wait_for(20s);
            return failure("no frame was taken into the movie");
        }
        Timeline seen{firstFrame.get(), {}, {}, {}};
        for (const auto& [action, wait] : steps) {
            seen.steps.push_back(Clock::now());
            if (action)
                action();
            std::this_thread::sleep_for(wait);
        }
        seen.stopped = Clock::now();
        pipeline.stop();
        auto verdict = finished.get_future();
        if (verdict.wait_for(20s) != std::future_status::ready)
            return failure("never finished");
        seen.finished = finishedAt;
        if (timeline)
            *timeline = seen;
        return verdict.get();
    }

    // Records until the input is taken away: why the pipeline then stopped
    // by itself, none when it went on. Whatever stopped it, the movie of what
    // was recorded is closed whole.
    std::optional<DevicePipelineError> recordUntilItStopsByItself(const DevicePipelineSettings& chosen,
                                                                  const std::function<void()>& takeAway)
    {
        // Made before the pipeline, whose thread reports into them until it ends.
        std::promise<void> started;
        std::promise<DevicePipelineError> stoppedByItself;
        std::promise<Result<void, DevicePipelineError>> finished;
        auto pipeline = PlatformLoader::forApplication().openDevicePipeline(chosen);
        EXPECT_TRUE(pipeline.isSuccess()) << pipeline.error().description().toStdString();
        if (pipeline.isFailure())
            return std::nullopt;
        pipeline.value()->start({[&] { started.set_value(); },
                                 [&](DevicePipelineError error) { stoppedByItself.set_value(std::move(error)); },
                                 [&](Result<void, DevicePipelineError> result) { finished.set_value(std::move(result)); }});
        EXPECT_EQ(started.get_future().wait_for(10s), std::future_status::ready) << "no frame was taken";
        takeAway();
        auto stopped = stoppedByItself.get_future();
        if (stopped.wait_for(10s) != std::future_status::ready) {
            pipeline.value()->stop();
            return std::nullopt;
        }
        auto verdict = finished.get_future();
        if (verdict.wait_for(10s) == std::future_status::ready)
            EXPECT_TRUE(verdict.get().isSuccess());
        else
            ADD_FAILURE() << "the movie was never closed";
        const std::optional<testing::ProbedMovie> movie = testing::probeMovie(moviePath());
        EXPECT_TRUE(movie && movie->videoFrames > 0);
        return stopped.get();
    }

private:
    QTemporaryDir m_folder;
};

TEST_F(DevicePipelineTest, RealTimeRecordsTheRectangleAndTheMicrophone)
{
    testing::PrivateSoundServer sound(440);
    ASSERT_TRUE(sound.isRunning());
    // A microphone in use hands a new reader its sound at once, which the
    // test server's null sink does only while another program listens;
    // alone, the moments it gives nothing are silence at the movie's start.
    testing::SoundListener desktop(sound, testing::PrivateSoundServer::microphoneName());
    ASSERT_TRUE(desktop.hears());
    const testing::ColouredScene scene;
    auto pipeline = PlatformLoader::forApplication().openDevicePipeline(
        settings(testing::PrivateSoundServer::microphoneName()));
    ASSERT_TRUE(pipeline.isSuccess()) << pipeline.error().description().toStdString();

    Timeline timeline;
    const Result<void, DevicePipelineError> finished = record(*pipeline.value(), {{nullptr, 2s}}, &timeline);
    ASSERT_TRUE(finished.isSuccess()) << finished.error().description().toStdString();

    const std::optional<testing::ProbedMovie> movie = testing::probeMovie(moviePath());
    ASSERT_TRUE(movie);
    testing::expectRecordingTracks(*movie, kRecorded.size());
    EXPECT_GE(movie->durationSeconds, timeline.recorded() - 0.2);
    testing::expectTheSceneAndTheTone(moviePath());
}

// Four seconds, the middle two of them paused: the movie is two seconds
// long, as long as the test saw it record unpaused, and holds the frames of
// those two only.
TEST_F(DevicePipelineTest, RealTimePauseCutsThePausedSpanOutOfTheMovie)
{
    const testing::ColouredScene scene;
    auto pipeline = PlatformLoader::forApplication().openDevicePipeline(settings());
    ASSERT_TRUE(pipeline.isSuccess()) << pipeline.error().description().toStdString();
    DevicePipeline& recording = *pipeline.value();

    Timeline timeline;
    const Result<void, DevicePipelineError> finished = record(
        recording, {{nullptr, 1s}, {[&] { recording.pause(); }, 2s}, {[&] { recording.resume(); }, 1s}}, &timeline);
    ASSERT_TRUE(finished.isSuccess()) << finished.error().description().toStdString();

    const std::optional<testing::ProbedMovie> movie = testing::probeMovie(moviePath());
    ASSERT_TRUE(movie);
    const double unpaused = timeline.recorded(std::pair{1, 2});
    EXPECT_NEAR(movie->durationSeconds, unpaused, 0.4);
    EXPECT_LE(movie->videoFrames, (unpaused + 0.4) * 30);
}

// A source that hands its sound over in blocks brings the sound of the
// moments before a pause while paused, and a block may begin in the pause
// and end after the resume: the movie keeps all the sound captured before
// the pause and from the resume on, unbroken, and only that.
TEST_F(DevicePipelineTest, RealTimeAPauseCutsOnlyTheSoundCapturedInItFromASourceThatGivesItInBlocks)
{
    testing::PrivateSoundServer sound(std::nullopt, 440);
    ASSERT_TRUE(sound.isRunning());
    const testing::ColouredScene scene;
    auto pipeline
        = PlatformLoader::forApplication().openDevicePipeline(settings(testing::PrivateSoundServer::blockSourceName()));
    ASSERT_TRUE(pipeline.isSuccess()) << pipeline.error().description().toStdString();
    DevicePipeline& recording = *pipeline.value();

    Timeline timeline;
    const Result<void, DevicePipelineError> finished = record(
        recording, {{nullptr, 2500ms}, {[&] { recording.pause(); }, 2s}, {[&] { recording.resume(); }, 2500ms}},
        &timeline);
    ASSERT_TRUE(finished.isSuccess()) << finished.error().description().toStdString();
    // Sound of the pause would make the movie longer.
    testing::expectUnbrokenSoundOver(moviePath(), timeline.recorded(std::pair{1, 2}));
}

// A source that hands its sound over in blocks, recorded for seconds: the
// sound ends with the last picture, not with the block read last.
TEST_F(DevicePipelineTest, RealTimeTheSoundEndsWithTheLastPicture)
{
    testing::PrivateSoundServer sound(std::nullopt, 440);
    ASSERT_TRUE(sound.isRunning());
    const testing::ColouredScene scene;
    auto pipeline
        = PlatformLoader::forApplication().openDevicePipeline(settings(testing::PrivateSoundServer::blockSourceName()));
    ASSERT_TRUE(pipeline.isSuccess()) << pipeline.error().description().toStdString();

    const Result<void, DevicePipelineError> finished = record(*pipeline.value(), {{nullptr, 5s}});
    ASSERT_TRUE(finished.isSuccess()) << finished.error().description().toStdString();

    const std::optional<testing::ProbedMovie> movie = testing::probeMovie(moviePath());
    ASSERT_TRUE(movie);
    ASSERT_GT(movie->audioSeconds, 0);
    // Within an AAC frame and a picture's time.
    EXPECT_NEAR(movie->audioSeconds, movie->videoSeconds, 0.1);
}

// A busy machine holds the thread that reads the screen and encodes for two
// seconds, while the microphone hands its sound over every few
// milliseconds: the sound of those seconds waits for the thread and lands
// where it was heard, so the movie sounds from its start to its last
// picture without a break.
TEST_F(DevicePipelineTest, RealTimeSoundThatWaitsSecondsForTheEncodingThreadIsKept)
{
    testing::PrivateSoundServer sound(440);
    ASSERT_TRUE(sound.isRunning());
    const testing::ColouredScene scene;
    DevicePipelineSettings chosen = settings(testing::PrivateSoundServer::microphoneName());
    int frames = 0;
    chosen.drawOverFrame = [&frames](std::uint8_t*, int, QSize) {
        if (++frames == 30)
            std::this_thread::sleep_for(2s);
    };
    auto pipeline = PlatformLoader::forApplication().openDevicePipeline(chosen);
    ASSERT_TRUE(pipeline.isSuccess()) << pipeline.error().description().toStdString();

    const Result<void, DevicePipelineError> finished = record(*pipeline.value(), {{nullptr, 5s}});
    ASSERT_TRUE(finished.isSuccess()) << finished.error().description().toStdString();
    ASSERT_GE(frames, 30) << "the thread was never held";

    const std::optional<testing::ProbedMovie> movie = testing::probeMovie(moviePath());
    ASSERT_TRUE(movie);
    const std::optional<testing::MovieSound> heard = testing::movieSound(moviePath());
    ASSERT_TRUE(heard) << "no sound at all";
    EXPECT_LT(heard->longestSilence, 0.1);
    // Less the first sound's lateness, and an AAC frame and a picture at the end.
    EXPECT_GT(heard->soundingSeconds, movie->videoSeconds - heard->firstSound - 0.15)
        << "the sound held up is missing or lies early";
}

TEST_F(DevicePipelineTest, InputsThatCannotBeOpenedAreErrorsAndLeaveNoFile)
{
    testing::PrivateSoundServer sound;
    ASSERT_TRUE(sound.isRunning());
    struct Case {
        const char* name;
        QRect rect;
        std::optional<QString> microphone;
        DevicePipelineError::Kind kind;
        QString named;
    };
    const Case cases[] = {
        {"a microphone the sound server does not know", kRecorded, QStringLiteral("no-such-microphone"),
         DevicePipelineError::Kind::microphoneFailed, QStringLiteral("no-such-microphone")},
        {"a rectangle beyond the screen", QRect(100000, 100000, 64, 48), std::nullopt,
         DevicePipelineError::Kind::grabFailed, QString()},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        DevicePipelineSettings chosen = settings(test.microphone);
        chosen.nativeRect = test.rect;
        const auto pipeline = PlatformLoader::forApplication().openDevicePipeline(chosen);
        ASSERT_TRUE(pipeline.isFailure());
        EXPECT_EQ(pipeline.error().kind, test.kind) << pipeline.error().description().toStdString();
        EXPECT_TRUE(pipeline.error().description().contains(test.named));
        EXPECT_FALSE(QFileInfo::exists(moviePath()));
    }
}

// FFmpeg's format library can outlive the recording's module, as the movie
// reading holds it too: opening the devices must leave its list of formats
// as it was, for a pointer into the module's device library would have the
// next file it probes walk into a library gone.
TEST_F(DevicePipelineTest, OpeningTheDevicesLeavesTheFormatLibrarysListAsItWas)
{
    testing::PrivateSoundServer sound;
    ASSERT_TRUE(sound.isRunning());
    const auto pipeline =
        PlatformLoader::forApplication().openDevicePipeline(settings(testing::PrivateSoundServer::microphoneName()));
    ASSERT_TRUE(pipeline.isSuccess()) << pipeline.error().description().toStdString();

    for (const char* device : {"x11grab", "pulse"})
        EXPECT_EQ(av_find_input_format(device), nullptr) << device;
}

// The X server goes away under the recording: the pipeline says that the
// screen went away, and still closes what it recorded into a whole movie.
TEST_F(DevicePipelineTest, RealTimeStopsByItselfWhenTheXServerGoesAway)
{
    testing::PrivateXServer server;
    ASSERT_FALSE(server.name().isEmpty()) << "Xvfb did not start";
    DevicePipelineSettings chosen = settings();
    chosen.displayName = server.name();
    chosen.nativeRect = QRect(0, 0, 64, 48);
    chosen.video.encodedSize = chosen.nativeRect.size();

    std::optional<DevicePipelineError> stopped;
    ASSERT_NO_FATAL_FAILURE(stopped = recordUntilItStopsByItself(chosen, [&] { server.end(); }));
    ASSERT_TRUE(stopped);
    EXPECT_EQ(stopped->kind, DevicePipelineError::Kind::screenLost);
}

// The sound server goes away under the recording (what an unplugged
// microphone behind it, or its restart, does): the pipeline says that the
// microphone went away, naming it, and closes what it recorded into a whole
// movie.
TEST_F(DevicePipelineTest, RealTimeStopsByItselfWhenTheMicrophoneGoesAway)
{
    auto sound = std::make_unique<testing::PrivateSoundServer>(440);
    ASSERT_TRUE(sound->isRunning());
    const testing::ColouredScene scene;
    DevicePipelineSettings chosen = settings(testing::PrivateSoundServer::microphoneName());
    chosen.microphoneName = QStringLiteral("Test Microphone");

    std::optional<DevicePipelineError> stopped;
    ASSERT_NO_FATAL_FAILURE(stopped = recordUntilItStopsByItself(chosen, [&] {
        std::this_thread::sleep_for(1s);
        sound.reset();
    }));
    ASSERT_TRUE(stopped) << "the recording goes on without its microphone";
    EXPECT_EQ(stopped->kind, DevicePipelineError::Kind::microphoneLost);
    EXPECT_TRUE(stopped->description().contains(QStringLiteral("Test Microphone")))
        << stopped->description().toStdString();
}

// A program that hands its sound over in blocks writes each at once, and the
// sound server brings it in pieces a few milliseconds apart: the blocks lie
// back to back in the movie, without a gap where a piece was placed as if
// just heard.
TEST_F(DevicePipelineTest, RealTimeBlocksThatComeInPiecesLieBackToBack)
{
    PipeRecording rig;
    ASSERT_NO_FATAL_FAILURE(open(rig));

    const auto block = [&] { rig.pipe.writeTone(1s); };
    const Result<void, DevicePipelineError> finished =
        record(*rig.pipeline, {{block, 1s}, {block, 1s}, {block, 1s}, {block, 1s}});
    ASSERT_TRUE(finished.isSuccess()) << finished.error().description().toStdString();

    const std::optional<testing::MovieSound> heard = testing::movieSound(moviePath());
    ASSERT_TRUE(heard) << "no sound at all";
    EXPECT_LT(heard->longestSilence, 0.05);
}

// A program that hands its sound over in blocks of seconds, each written at
// once as the sound of the seconds before it, from the start: nothing tells
// the first block's length before it comes, and each comes as late as it is
// long. Each lands where it was heard, the first over the recording's first
// moments, and none under silence given for its time.
TEST_F(DevicePipelineTest, RealTimeBlocksOfSecondsLandWhereTheyWereHeard)
{
    constexpr auto kBlock = 6s;
    PipeRecording rig;
    ASSERT_NO_FATAL_FAILURE(open(rig));

    const auto block = [&] { rig.pipe.writeTone(kBlock); };
    const Result<void, DevicePipelineError> finished =
        record(*rig.pipeline, {{{}, kBlock}, {block, kBlock}, {block, 300ms}});
    ASSERT_TRUE(finished.isSuccess()) << finished.error().description().toStdString();

    const std::optional<testing::MovieSound> heard = testing::movieSound(moviePath());
    ASSERT_TRUE(heard) << "no sound at all";
    // The block reaches the reader a moment after it is written.
    EXPECT_LT(heard->firstSound, 1.0) << "the first block's sound is missing";
    EXPECT_LT(heard->longestSilence, 0.1);
    EXPECT_GT(heard->soundingSeconds, 2 * std::chrono::duration<double>(kBlock).count() - 0.6);
}

// A microphone that the sound server suspends for seconds (a headset that
// drops out) and resumes: the silence of the suspension lies where it was,
// and the sound after it where it was heard, up to the last picture, not
// early by the suspension's length.
TEST_F(DevicePipelineTest, RealTimeASuspendedSourceKeepsItsSilenceWhereItWas)
{
    testing::PrivateSoundServer sound(440);
    ASSERT_TRUE(sound.isRunning());
    testing::SoundListener desktop(sound, testing::PrivateSoundServer::microphoneName());
    ASSERT_TRUE(desktop.hears());
    const testing::ColouredScene scene;
    auto pipeline = PlatformLoader::forApplication().openDevicePipeline(
        settings(testing::PrivateSoundServer::microphoneName()));
    ASSERT_TRUE(pipeline.isSuccess()) << pipeline.error().description().toStdString();
    const auto suspend = [&](bool suspended) {
        EXPECT_TRUE(sound.suspendSource(testing::PrivateSoundServer::microphoneName(), suspended));
    };

    Timeline timeline;
    const Result<void, DevicePipelineError> finished = record(
        *pipeline.value(), {{nullptr, 2s}, {[&] { suspend(true); }, 3s}, {[&] { suspend(false); }, 2s}}, &timeline);
    ASSERT_TRUE(finished.isSuccess()) << finished.error().description().toStdString();

    const std::optional<testing::ProbedMovie> movie = testing::probeMovie(moviePath());
    ASSERT_TRUE(movie);
    const std::optional<testing::MovieSound> heard = testing::movieSound(moviePath());
    ASSERT_TRUE(heard) << "no sound at all";
    const double suspended = Timeline::seconds(timeline.steps.at(1), timeline.steps.at(2));
    EXPECT_NEAR(heard->longestSilence, suspended, 0.4) << "the suspension's silence was closed up";
    EXPECT_GT(heard->soundingSeconds, movie->videoSeconds - heard->firstSound - heard->longestSilence - 0.4)
        << "the sound after the suspension lies early";
}

// A program that hands its sound over as it comes falls silent, then speaks
// again (a headset that drops out for a few seconds, with its server never
// told): its silence lies where it was, and the sound after it where it was
// heard, not right after the sound before the silence, which played all
// that follows early by the silence's length. The same for a silence longer
// than a hung server is given, none of which was given yet when the sound
// came again, and for one that the encoding thread, held up meanwhile, takes
// at once with more of the sound after it than it lasted.
TEST_F(DevicePipelineTest, RealTimeASourceThatFallsSilentKeepsItsSilenceWhereItWas)
{
    struct Silence {
        std::chrono::milliseconds length;
        std::chrono::milliseconds encodingHeld;
    };
    for (const Silence silence : {Silence {3000ms, 0ms}, Silence {MicrophoneError::answerBound + 1500ms, 0ms},
                                  Silence {1000ms, 2200ms}}) {
        SCOPED_TRACE(std::to_string(silence.length.count()) + " ms of silence, the encoding held "
                     + std::to_string(silence.encodingHeld.count()) + " ms");
        std::atomic<bool> holdTheEncoding = false;
        PipeRecording rig;
        ASSERT_NO_FATAL_FAILURE(open(rig, [&](std::uint8_t*, int, QSize) {
            if (holdTheEncoding.exchange(false))
                std::this_thread::sleep_for(silence.encodingHeld);
        }));
        constexpr auto kSpeaking = 1500ms;
        const auto speakThenFallSilent = [&] {
            rig.pipe.speak(kSpeaking);
            holdTheEncoding = silence.encodingHeld > 0ms;
        };

        Timeline timeline;
        const Result<void, DevicePipelineError> finished = record(
            *rig.pipeline, {{speakThenFallSilent, silence.length}, {[&] { rig.pipe.speak(kSpeaking); }, 1s}}, &timeline);
        ASSERT_TRUE(finished.isSuccess()) << finished.error().description().toStdString();

        const std::optional<testing::MovieSound> heard = testing::movieSound(moviePath());
        ASSERT_TRUE(heard) << "no sound at all";
        const double speaking = std::chrono::duration<double>(kSpeaking).count();
        const double silent = Timeline::seconds(timeline.steps.at(0), timeline.steps.at(1)) - speaking;
        EXPECT_NEAR(heard->longestSilence, silent, 0.25) << "the silence was closed up";
        // It follows the first words, and the second words begin where they
        // were spoken.
        EXPECT_NEAR(heard->longestSilenceBegins, heard->firstSound + speaking, 0.25);
        EXPECT_NEAR(heard->longestSilenceBegins + heard->longestSilence,
                    Timeline::seconds(timeline.started, timeline.steps.at(1)), 0.25);
    }
}

// A source that gives nothing while its sound server answers (a pipe whose
// writer is silent) is silent, not gone: the recording goes on past the bound
// that gives a hung server up, and the sound that comes then lies where it
// was heard, not where the silence began.
TEST_F(DevicePipelineTest, RealTimeGoesOnWithASourceThatGivesNothingWhileTheServerAnswers)
{
    PipeRecording rig;
    ASSERT_NO_FATAL_FAILURE(open(rig));

    Timeline timeline;
    const Result<void, DevicePipelineError> finished = record(*rig.pipeline,
        {{{}, MicrophoneError::answerBound + 2s}, {[&] { rig.pipe.writeTone(500ms); }, 1500ms}}, &timeline);
    ASSERT_TRUE(finished.isSuccess()) << finished.error().description().toStdString();

    const std::optional<testing::MovieSound> heard = testing::movieSound(moviePath());
    ASSERT_TRUE(heard) << "the tone is not in the movie";
    // Heard over the half second before it was written, and before the stop.
    EXPECT_GE(heard->firstSound, Timeline::seconds(timeline.started, timeline.steps.at(1)) - 0.5 - 0.2);
    EXPECT_LE(heard->firstSound, timeline.recorded());
}

// A source that gives nothing from the start while its server answers: the
// movie's sound is silence as long as its pictures, and the stop does not
// wait for the read that the silent source holds: it takes no longer than
// the stop of the same recording without a microphone, measured right after
// it on the same machine, where a stop held by the read would take the
// whole bound of a hung server more.
TEST_F(DevicePipelineTest, RealTimeASourceThatGivesNothingIsSilenceAndDoesNotHoldTheStop)
{
    PipeRecording rig;
    ASSERT_NO_FATAL_FAILURE(open(rig));

    Timeline silent;
    const Result<void, DevicePipelineError> finished = record(*rig.pipeline, {{{}, 4s}}, &silent);
    ASSERT_TRUE(finished.isSuccess()) << finished.error().description().toStdString();
    const std::optional<testing::ProbedMovie> movie = testing::probeMovie(moviePath());
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->audioCodec, QStringLiteral("aac")) << "no sound track";
    EXPECT_NEAR(movie->audioSeconds, movie->videoSeconds, 0.1);
    EXPECT_FALSE(testing::movieSound(moviePath())) << "the silence sounds";

    ASSERT_TRUE(QFile::remove(moviePath()));
    auto opened = PlatformLoader::forApplication().openDevicePipeline(settings());
    ASSERT_TRUE(opened.isSuccess()) << opened.error().description().toStdString();
    Timeline withoutMicrophone;
    ASSERT_TRUE(record(*opened.value(), {{{}, 4s}}, &withoutMicrophone).isSuccess());
    EXPECT_LT(Timeline::seconds(silent.stopped, silent.finished),
              Timeline::seconds(withoutMicrophone.stopped, withoutMicrophone.finished)
                  + std::chrono::duration<double>(MicrophoneError::answerBound).count() / 2)
        << "the stop waited for the silent source's read";
}

// The sound server hangs under the recording: it keeps the stream and sends
// nothing more, and the pipeline's reads of it wait for ever. Once no sound
// has come for longer than any block, the pipeline says that the microphone
// stopped answering and closes what it recorded, the server still held.
TEST_F(DevicePipelineTest, RealTimeStopsByItselfWhenTheSoundServerHangs)
{
    testing::PrivateSoundServer sound(440);
    ASSERT_TRUE(sound.isRunning());
    const testing::ColouredScene scene;
    std::unique_ptr<testing::HeldProcess> hungServer;

    std::optional<DevicePipelineError> stopped;
    ASSERT_NO_FATAL_FAILURE(stopped = recordUntilItStopsByItself(
                                settings(testing::PrivateSoundServer::microphoneName()), [&] {
                                    std::this_thread::sleep_for(1s);
                                    hungServer = std::make_unique<testing::HeldProcess>(pid_t(sound.processId()), 60s);
                                    ASSERT_TRUE(hungServer->isHeld());
                                }));
    ASSERT_TRUE(stopped) << "the recording waits for the hung server";
    EXPECT_EQ(stopped->kind, DevicePipelineError::Kind::microphoneStoppedAnswering);
    ASSERT_TRUE(hungServer);
    EXPECT_FALSE(hungServer->releasedByTheBound()) << "the movie waited for the server";
}

TEST(DevicePipelineOffX11, FailsAsNotSupported)
{
    const PlatformLoader loader(DisplayServer::other, {});
    DevicePipelineSettings settings;
    settings.nativeRect = kRecorded;
    const auto pipeline = loader.openDevicePipeline(settings);
    ASSERT_TRUE(pipeline.isFailure());
    EXPECT_EQ(pipeline.error().description(),
              QStringLiteral("Screen recording is not supported on this display server"));
}

} // namespace
} // namespace orvel
