#include "app/recording/ModernScreenRecorder.h"
#include "app/recording/SystemRecorders.h"
#include "app/recording/WebcamPicture.h"
#include "app/testing/ChildTestExpectations.h"
#include "app/testing/TestPatternWebcam.h"

#include "Platform/display/ScreenScaling.h"
#include "Platform/testing/ColouredScene.h"
#include "Platform/testing/EventLoop.h"
#include "Platform/testing/HeldProcess.h"
#include "Platform/testing/MovieProbe.h"
#include "Platform/testing/PipeSource.h"
#include "Platform/testing/PrivateSoundServer.h"
#include "Platform/testing/ScopedEnvironmentVariable.h"
#include "Platform/testing/SoundListener.h"

#include <QFileInfo>
#include <QProcess>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace orvel {
namespace {

using namespace std::chrono_literals;
using testing::kRecorded;

// What the scene would hear of one recording.
struct HeardEvents final : ScreenRecordingManager::EventsHandler {
    void screencastWillStart(const QRectF&) override {}
    void screencastDidFailToStart(const RecordingError& error) override { failedToStart = error; }
    void screencastDidStart() override { started = true; }
    void screencastWillStop() override {}
    void screencastDidFinish(QScreen*, const RecordingResult& result) override
    {
        finished = result;
        ++finishes;
    }
    void screencastDidPause() override { ++pauses; }
    void screencastDidResume() override {}
    void screencastDidStop(const RecordingError& error) override { stoppedByItself = error; }

    std::optional<RecordingError> failedToStart;
    bool started = false;
    int pauses = 0;
    std::optional<RecordingResult> finished;
    int finishes = 0;
    std::optional<RecordingError> stoppedByItself;
};

struct CountingDelegate final : ScreenRecorderDelegate {
    void screenRecorderDidFailToStart(AnyScreenRecorder&, const RecordingError&) override { ++events; }
    void screenRecorderDidStop(AnyScreenRecorder&, const RecordingError&) override { ++events; }
    void screenRecorderDidStart(AnyScreenRecorder&) override { ++events; }
    void screenRecorderDidFinish(AnyScreenRecorder&, const RecordingResult&) override { ++events; }
    void screenRecorderDidPause(AnyScreenRecorder&) override { ++events; }
    void screenRecorderDidResume(AnyScreenRecorder&) override { ++events; }

    int events = 0;
};

struct Recorder {
    const char* variable; // as ORVEL_RECORDER names it
};
const Recorder kRecorders[] = {{"stream"}, {"x11grab"}};

using Clock = std::chrono::steady_clock;

double secondsOf(Clock::duration span)
{
    return std::chrono::duration<double>(span).count();
}

// How long a movie may last, measured in the run that made it: from the
// moment the start was asked for, or at least from the moment its news came,
// to the stop, less the paused span. A busy machine stretches the run, not
// the check.
struct MeasuredSpan {
    double atMost;
    double atLeast;
};

// A frame's time and the sound encoder's last block either side.
constexpr double kMovieEdges = 0.2;

// Twice the time between the movie's frames: how far from the news of its
// start and from its stop the picture may begin and end, on a machine busy
// enough to take its frames that far apart.
double framesApartTwice(const testing::ProbedMovie& movie)
{
    return movie.videoFrames > 1 ? 2 * movie.videoSeconds / (movie.videoFrames - 1) : movie.videoSeconds;
}

// A sound server of the test's own with a pipe source, which the test feeds
// as a program that makes sound does.
struct PipedMicrophone {
    bool isReady() const { return sound.isRunning() && pipe.isReady(); }

    testing::PrivateSoundServer sound;
    testing::PipeSource pipe; // of that server
};

class ScreenRecordersTest : public ::testing::Test {
protected:
    RecordingOptions options(std::optional<QString> microphone) const
    {
        RecordingOptions chosen;
        chosen.destinationPath = moviePath();
        chosen.screen = QGuiApplication::primaryScreen();
        const qreal screenHeight = chosen.screen->geometry().height();
        chosen.selectionRectangle = RecordingRect::fromBottomLeft(
            QRectF(kRecorded.x(), screenHeight - kRecorded.bottom() - 1, kRecorded.width(), kRecorded.height()),
            screenHeight);
        if (microphone)
            chosen.audioDevice = CaptureDevice {*microphone, QStringLiteral("the tone")};
        chosen.quality = VideoQuality::medium; // the default: one pixel per point, all of this 1x screen's
        return chosen;
    }

    QString moviePath() const { return m_folder.filePath(QStringLiteral("Screen Cast.mp4")); }

    // Assembles the recorder ORVEL_RECORDER names and starts it, the actions
    // first; a failed assembly is heard as a failed start.
    void start(const Recorder& recorder, const RecordingOptions& chosen,
        const std::function<void(ScreenRecordingManager&)>& beforeStart = {})
    {
        const testing::ScopedEnvironmentVariable kind("ORVEL_RECORDER", recorder.variable);
        bool assembled = false;
        systemScreenRecordingManagerAssembler().assemble(chosen, nullptr,
            [&](Result<std::unique_ptr<ScreenRecordingManager>, RecordingError> made) {
                assembled = true;
                if (made.isFailure()) {
                    events.failedToStart = made.error();
                    return;
                }
                manager = std::move(made).value();
            });
        ASSERT_TRUE(testing::processEventsUntil([&] { return assembled; }, 10s));
        if (!manager)
            return;
        manager->setEventsHandler(&events);
        if (beforeStart)
            beforeStart(*manager);
        manager->start();
    }

    // Starts the recorder on the test's pipe source, and waits for its news.
    void startOnThePipe(const Recorder& recorder)
    {
        events = {};
        start(recorder, options(testing::PipeSource::name()));
        ASSERT_TRUE(testing::processEventsUntil([&] { return events.started; }, 10s)) << "never started";
    }

    // Stops the recording and waits for the movie's verdict.
    void stopAndFinish()
    {
        manager->stop();
        ASSERT_TRUE(testing::processEventsUntil([&] { return events.finished.has_value(); }, 30s))
            << "the recording never finished";
    }

    // Records from the microphone for a while, paused for a while, then for
    // a while more, and waits for the movie's verdict; what the movie can
    // span as this run measured it.
    MeasuredSpan recordWithAPause(const Recorder& recorder, const QString& microphone,
        std::chrono::milliseconds before, std::chrono::milliseconds paused, std::chrono::milliseconds after)
    {
        const Clock::time_point asked = Clock::now();
        start(recorder, options(microphone));
        EXPECT_TRUE(testing::processEventsUntil([&] { return events.started; }, 30s)) << "never started";
        const Clock::time_point started = Clock::now();
        testing::processEventsFor(before);
        const Clock::time_point pausing = Clock::now();
        manager->pause();
        const Clock::time_point pausedAt = Clock::now();
        testing::processEventsFor(paused);
        const Clock::time_point resuming = Clock::now();
        manager->resume();
        const Clock::time_point resumedAt = Clock::now();
        testing::processEventsFor(after);
        const Clock::time_point stopping = Clock::now();
        manager->stop();
        EXPECT_TRUE(testing::processEventsUntil([&] { return events.finished.has_value(); },
            ModernScreenRecorder::longestWaitForTheSoundAtTheEnd + 30s)) << "the recording never finished";
        return {secondsOf(pausedAt - asked) + secondsOf(stopping - resuming),
            secondsOf(pausing - started) + secondsOf(stopping - resumedAt)};
    }

    HeardEvents events;
    std::unique_ptr<ScreenRecordingManager> manager;

private:
    QTemporaryDir m_folder;
};

// A microphone in use hands a new reader its sound at once, which the test
// server's null sink does only while another program listens.
TEST_F(ScreenRecordersTest, RealTimeRecordTheRectangleAndTheMicrophone)
{
    testing::PrivateSoundServer sound(440);
    ASSERT_TRUE(sound.isRunning());
    testing::SoundListener desktop(sound, testing::PrivateSoundServer::microphoneName());
    ASSERT_TRUE(desktop.hears());
    const testing::ColouredScene scene;
    for (const Recorder& recorder : kRecorders) {
        SCOPED_TRACE(recorder.variable);
        events = {};
        const Clock::time_point asked = Clock::now();
        start(recorder, options(testing::PrivateSoundServer::microphoneName()));
        ASSERT_TRUE(testing::processEventsUntil([&] { return events.started; }, 10s)) << "never started";
        const Clock::time_point started = Clock::now();
        testing::processEventsFor(2s);
        const Clock::time_point stopping = Clock::now();
        stopAndFinish();
        ASSERT_TRUE(events.finished->isSuccess()) << events.finished->error().description.toStdString();
        EXPECT_EQ(events.finished->value(), moviePath());

        const std::optional<testing::ProbedMovie> movie = testing::probeMovie(moviePath());
        ASSERT_TRUE(movie);
        testing::expectRecordingTracks(*movie, kRecorded.size());
        EXPECT_LE(movie->durationSeconds, secondsOf(stopping - asked) + kMovieEdges);
        EXPECT_GE(movie->durationSeconds, secondsOf(stopping - started) - framesApartTwice(*movie) - kMovieEdges);
        testing::expectTheSceneAndTheTone(moviePath());
        manager.reset();
        QFile::remove(moviePath());
    }
}

// The desktop chooses another default microphone while the server's default
// is recorded: the recording keeps the source the default was as it
// started, the one the toolbar showed, whichever the recorder.
TEST_F(ScreenRecordersTest, RealTimeARecordingKeepsItsMicrophoneWhenTheDesktopChoosesAnotherDefault)
{
    constexpr int kMicrophoneHertz = 440;
    constexpr int kOtherSourceHertz = 1000;
    const testing::ColouredScene scene;
    for (const Recorder& recorder : kRecorders) {
        SCOPED_TRACE(recorder.variable);
        // A server of its own for each: the program listening to the
        // microphone follows the default too.
        testing::PrivateSoundServer sound(kMicrophoneHertz, kOtherSourceHertz);
        ASSERT_TRUE(sound.isRunning());
        testing::SoundListener desktop(sound, testing::PrivateSoundServer::microphoneName());
        ASSERT_TRUE(desktop.hears());
        events = {};
        start(recorder, options(CaptureDevice::soundServerDefaultMicrophone().uniqueID));
        ASSERT_TRUE(testing::processEventsUntil([&] { return events.started; }, 10s)) << "never started";
        testing::processEventsFor(2s);
        ASSERT_EQ(QProcess::execute(QStringLiteral("pactl"),
                                    {QStringLiteral("set-default-source"), testing::PrivateSoundServer::blockSourceName()}),
                  0);
        // Longer than the other source's blocks of two seconds take to come.
        testing::processEventsFor(4s);
        stopAndFinish();
        ASSERT_TRUE(events.finished->isSuccess()) << events.finished->error().description.toStdString();

        const std::optional<testing::ProbedMovie> movie = testing::probeMovie(moviePath());
        ASSERT_TRUE(movie);
        EXPECT_EQ(testing::loudestFrequency(moviePath(), 0.8, 1.8), kMicrophoneHertz);
        EXPECT_EQ(testing::loudestFrequency(moviePath(), movie->durationSeconds - 3, movie->durationSeconds - 0.2),
                  kMicrophoneHertz)
            << "the recording went over to the new default";
        manager.reset();
        QFile::remove(moviePath());
    }
}

// A sound server can take a second or two to hand a new stream its first
// samples (the test server's null sink works that far ahead until asked for
// less, and its monitor has nothing for the stream meanwhile). The picture
// does not wait for them, and the tone sounds from where its first samples
// were captured to the end without a break, in
// the server's first recording and in the next. The stream recorder's, as
// the program records by default.
TEST_F(ScreenRecordersTest, RealTimeTheSoundLateToComeKeepsItsTimeAndTheEnd)
{
    testing::PrivateSoundServer sound(440);
    ASSERT_TRUE(sound.isRunning());
    const testing::ColouredScene scene;
    for (const char* recording : {"first", "second"}) {
        SCOPED_TRACE(std::string(recording) + " recording");
        events = {};
        start(kRecorders[0], options(testing::PrivateSoundServer::microphoneName()));
        ASSERT_TRUE(testing::processEventsUntil([&] { return events.started; }, 10s)) << "never started";
        testing::processEventsFor(3s);
        stopAndFinish();
        ASSERT_TRUE(events.finished->isSuccess()) << events.finished->error().description.toStdString();

        const std::optional<testing::ProbedMovie> movie = testing::probeMovie(moviePath());
        ASSERT_TRUE(movie);
        const std::optional<testing::MovieSound> heard = testing::movieSound(moviePath());
        ASSERT_TRUE(heard) << "no sound at all";
        EXPECT_LT(heard->firstSound, 2.0) << "later than the server holds a stream's first samples";
        EXPECT_LT(heard->longestSilence, 0.05);
        // Less the picture's last frame and the sound encoder's last block.
        EXPECT_GE(heard->soundingSeconds, movie->durationSeconds - heard->firstSound - 0.2)
            << "the sound does not reach the end";
        manager.reset();
        QFile::remove(moviePath());
    }
}

// A microphone that gives nothing for a few seconds, without its sound
// server saying so, and then speaks again at the pace it is heard (a headset
// that drops out): the silence lies in the movie where it was, right after
// the first words, and as long as it lasted, so that the words after it
// play where they were spoken instead of early by the silence's length.
TEST_F(ScreenRecordersTest, RealTimeAMicrophoneThatFallsSilentForAFewSecondsKeepsItsSilenceWhereItWas)
{
    constexpr auto kSpeaking = 1500ms;
    constexpr auto kSilence = 3s;
    PipedMicrophone microphone;
    ASSERT_TRUE(microphone.isReady());
    testing::PipeSource& pipe = microphone.pipe;
    const testing::ColouredScene scene;
    for (const Recorder& recorder : kRecorders) {
        SCOPED_TRACE(recorder.variable);
        ASSERT_NO_FATAL_FAILURE(startOnThePipe(recorder));
        auto spoken = std::async(std::launch::async, [&] {
            pipe.speak(kSpeaking);
            const Clock::time_point fellSilent = Clock::now();
            std::this_thread::sleep_for(kSilence);
            const Clock::time_point spokeAgain = Clock::now();
            pipe.speak(kSpeaking);
            return secondsOf(spokeAgain - fellSilent);
        });
        ASSERT_TRUE(testing::processEventsUntil(
            [&] { return spoken.wait_for(0s) == std::future_status::ready; }, 30s));
        const double silent = spoken.get();
        testing::processEventsFor(1s);
        stopAndFinish();
        ASSERT_TRUE(events.finished->isSuccess()) << events.finished->error().description.toStdString();

        const std::optional<testing::MovieSound> heard = testing::movieSound(moviePath());
        ASSERT_TRUE(heard) << "no sound at all";
        EXPECT_NEAR(heard->longestSilence, silent, 0.25) << "the silence was closed up";
        EXPECT_NEAR(heard->longestSilenceBegins, heard->firstSound + secondsOf(kSpeaking), 0.25);
        manager.reset();
        QFile::remove(moviePath());
    }
}

// A source of a fixed latency hands its sound over in blocks of two seconds
// (PulseAudio's sine source): the movie has the sound throughout, none of it
// left out for coming in a burst, and the picture ends where the stop was
// asked for, not at the next block; the movie is closed once the last block
// is in, within a bound.
TEST_F(ScreenRecordersTest, RealTimeASourceThatGivesItsSoundInBlocksIsHeardThroughoutAndStopsWhenAsked)
{
    testing::PrivateSoundServer sound(std::nullopt, 440);
    ASSERT_TRUE(sound.isRunning());
    const testing::ColouredScene scene;
    Clock::time_point starting;
    start(kRecorders[0], options(testing::PrivateSoundServer::blockSourceName()),
        [&](ScreenRecordingManager&) { starting = Clock::now(); });
    ASSERT_TRUE(testing::processEventsUntil([&] { return events.started; }, 10s)) << "never started";
    const auto started = Clock::now();
    testing::processEventsFor(4500ms);
    const auto asked = Clock::now();
    {
        // No next block comes while the server is held: a stop that waited
        // for one would return only once the bound let the server go.
        const testing::HeldProcess heldServer(pid_t(sound.processId()), 15s);
        manager->stop();
        EXPECT_FALSE(heldServer.releasedByTheBound()) << "the stop waited for the sound server";
    }
    ASSERT_TRUE(testing::processEventsUntil([&] { return events.finished.has_value(); },
                                            ModernScreenRecorder::longestWaitForTheSoundAtTheEnd + 10s));
    ASSERT_TRUE(events.finished->isSuccess()) << events.finished->error().description.toStdString();

    const std::optional<testing::ProbedMovie> movie = testing::probeMovie(moviePath());
    ASSERT_TRUE(movie);
    // The picture began after the start was asked for, and before its news
    // came, however late a busy machine hands that over, and it ends with the
    // last frame taken before the stop: as far before it as the frames came
    // apart in this movie.
    EXPECT_LT(movie->durationSeconds, secondsOf(asked - starting) + kMovieEdges) << "the picture ran on past the stop";
    EXPECT_GT(movie->durationSeconds, secondsOf(asked - started) - framesApartTwice(*movie) - kMovieEdges);
    const std::optional<testing::MovieSound> heard = testing::movieSound(moviePath());
    ASSERT_TRUE(heard) << "no sound at all";
    EXPECT_GE(heard->soundingSeconds, 0.95 * movie->durationSeconds)
        << "longest silence " << heard->longestSilence << " s";
}

// A program that feeds a pipe source its sound five seconds at a time hands
// the sound heard before the stop over with its next block, seconds after the
// stop, later than a sound server holds a source's sound back: the stop waits
// for it as long as the source has shown it holds its sound back, and the
// movie's sound reaches its end.
TEST_F(ScreenRecordersTest, RealTimeTheBlockAfterTheStopBringsTheSoundOfTheLastMoments)
{
    constexpr auto kBlock = 5s;
    constexpr auto kStopAfterTheBlock = 1s;
    PipedMicrophone microphone;
    ASSERT_TRUE(microphone.isReady());
    testing::PipeSource& pipe = microphone.pipe;
    const testing::ColouredScene scene;
    for (const Recorder& recorder : kRecorders) {
        SCOPED_TRACE(recorder.variable);
        ASSERT_NO_FATAL_FAILURE(startOnThePipe(recorder));
        testing::processEventsFor(kBlock);
        pipe.writeTone(kBlock);
        const Clock::time_point firstBlock = Clock::now();
        testing::processEventsFor(kStopAfterTheBlock);
        manager->stop();
        bool secondBlock = false;
        ASSERT_TRUE(testing::processEventsUntil(
            [&] {
                if (!secondBlock && Clock::now() >= firstBlock + kBlock) {
                    pipe.writeTone(kBlock);
                    secondBlock = true;
                }
                return events.finished.has_value();
            },
            30s)) << "the recording never finished";
        ASSERT_TRUE(events.finished->isSuccess()) << events.finished->error().description.toStdString();

        const std::optional<testing::ProbedMovie> movie = testing::probeMovie(moviePath());
        ASSERT_TRUE(movie);
        const std::optional<testing::MovieSound> heard = testing::movieSound(moviePath());
        ASSERT_TRUE(heard) << "no sound at all";
        EXPECT_LT(heard->longestSilence, 0.2);
        // Less the picture's last frame and the sound encoder's last block.
        EXPECT_GE(heard->soundingSeconds, movie->durationSeconds - heard->firstSound - kMovieEdges)
            << "the sound does not reach the end";
        manager.reset();
        QFile::remove(moviePath());
    }
}

// A source of a fixed latency that another program reads already hands a new
// reader its first block up to two seconds later. The picture does not wait
// for it: the recording starts while the sound server is held still (one
// that waited for the microphone would start only once the bound let the
// server go), a stop right after the start is heard, and the first block,
// placed by its samples' count, sounds from the movie's first moment.
TEST_F(ScreenRecordersTest, RealTimeASourceInUseElsewhereHoldsNeitherThePictureNorTheStop)
{
    testing::PrivateSoundServer sound(std::nullopt, 440);
    ASSERT_TRUE(sound.isRunning());
    testing::SoundListener otherProgram(sound, testing::PrivateSoundServer::blockSourceName());
    ASSERT_TRUE(otherProgram.hears());
    const testing::ColouredScene scene;
    for (const auto recordedFor : {3000ms, 300ms}) {
        SCOPED_TRACE(std::to_string(recordedFor.count()) + " ms");
        events = {};
        // Held until the news of the start, however long a busy machine
        // takes: a start that waited for the microphone would come only once
        // the bound let the server go.
        std::optional<testing::HeldProcess> heldServer;
        start(kRecorders[0], options(testing::PrivateSoundServer::blockSourceName()),
              [&](ScreenRecordingManager&) { heldServer.emplace(pid_t(sound.processId()), 60s); });
        ASSERT_TRUE(testing::processEventsUntil([&] { return events.started; }, 90s)) << "never started";
        ASSERT_TRUE(heldServer);
        EXPECT_FALSE(heldServer->releasedByTheBound()) << "the picture waited for the microphone";
        heldServer.reset();
        testing::processEventsFor(recordedFor);
        stopAndFinish();
        ASSERT_TRUE(events.finished->isSuccess()) << events.finished->error().description.toStdString();

        const std::optional<testing::MovieSound> heard = testing::movieSound(moviePath());
        ASSERT_TRUE(heard) << "no sound at all";
        EXPECT_LT(heard->firstSound, 0.05);
        EXPECT_LT(heard->longestSilence, 0.05);
        manager.reset();
        QFile::remove(moviePath());
    }
}

// Four seconds, the middle two paused: two seconds of movie, of pictures and
// of sound alike.
TEST_F(ScreenRecordersTest, RealTimePauseCutsThePausedSpanOutOfTheMovie)
{
    testing::PrivateSoundServer sound(440);
    ASSERT_TRUE(sound.isRunning());
    const testing::ColouredScene scene;
    for (const Recorder& recorder : kRecorders) {
        SCOPED_TRACE(recorder.variable);
        events = {};
        const MeasuredSpan span = recordWithAPause(recorder, testing::PrivateSoundServer::microphoneName(), 1s, 2s, 1s);
        ASSERT_TRUE(events.finished->isSuccess()) << events.finished->error().description.toStdString();
        EXPECT_EQ(events.pauses, 1);

        const std::optional<testing::ProbedMovie> movie = testing::probeMovie(moviePath());
        ASSERT_TRUE(movie);
        EXPECT_EQ(movie->audioCodec, QStringLiteral("aac"));
        // The longer track decides: sound of the pause would make it as long
        // as the whole run.
        EXPECT_LE(movie->durationSeconds, span.atMost + kMovieEdges);
        EXPECT_GE(movie->durationSeconds, span.atLeast - framesApartTwice(*movie) - kMovieEdges);
        EXPECT_LE(movie->videoFrames, (span.atMost + kMovieEdges) * 30);
        manager.reset();
        QFile::remove(moviePath());
    }
}

// A source that hands its sound over in blocks of two seconds brings the
// sound of the moments before a pause while the recording is paused, and a
// block may begin in the pause and end after the resume: the movie keeps all
// the sound captured before the pause and from the resume on, unbroken.
TEST_F(ScreenRecordersTest, RealTimeAPauseCutsOnlyTheSoundCapturedInItFromASourceThatGivesItInBlocks)
{
    testing::PrivateSoundServer sound(std::nullopt, 440);
    ASSERT_TRUE(sound.isRunning());
    const testing::ColouredScene scene;
    const MeasuredSpan span =
        recordWithAPause(kRecorders[0], testing::PrivateSoundServer::blockSourceName(), 2500ms, 2s, 2500ms);
    ASSERT_TRUE(events.finished->isSuccess()) << events.finished->error().description.toStdString();

    const std::optional<testing::ProbedMovie> movie = testing::probeMovie(moviePath());
    ASSERT_TRUE(movie);
    EXPECT_LE(movie->durationSeconds, span.atMost + kMovieEdges);
    EXPECT_GE(movie->durationSeconds, span.atLeast - framesApartTwice(*movie) - kMovieEdges);
    const std::optional<testing::MovieSound> heard = testing::movieSound(moviePath());
    ASSERT_TRUE(heard) << "no sound at all";
    EXPECT_LT(heard->longestSilence, 0.1) << "sound left out around the pause";
    EXPECT_GE(heard->soundingSeconds, 0.95 * movie->durationSeconds);
}

// An input that goes away while a stop closes the movie (the sound server
// stops answering as the stop waits for the last sound) ends the recording as
// stopped by itself: the abort is done once the movie is closed whole, for
// the scene to place it, and the stop's finish is not told as well. An abort
// after the movie closed is done at once.
TEST_F(ScreenRecordersTest, RealTimeAnAbortWhileTheStopClosesTheMovieIsDoneWithTheWholeMovie)
{
    const testing::ColouredScene scene;
    for (const Recorder& recorder : kRecorders) {
        SCOPED_TRACE(recorder.variable);
        events = {};
        start(recorder, options(std::nullopt));
        ASSERT_TRUE(testing::processEventsUntil([&] { return events.started; }, 30s)) << "never started";
        testing::processEventsFor(1s);
        manager->stop();
        bool aborted = false;
        bool movieWhole = false;
        manager->abort([&] {
            aborted = true;
            movieWhole = testing::probeMovie(moviePath()).has_value();
        });
        ASSERT_TRUE(testing::processEventsUntil([&] { return aborted; },
                                                ModernScreenRecorder::longestWaitForTheSoundAtTheEnd + 30s));
        EXPECT_TRUE(movieWhole) << "done before the movie was closed";
        // The stop's finish would have come before the abort's end.
        EXPECT_FALSE(events.finished);

        bool abortedAgain = false;
        manager->abort([&] { abortedAgain = true; });
        EXPECT_TRUE(testing::processEventsUntil([&] { return abortedAgain; }, 10s));
        manager.reset();
        QFile::remove(moviePath());
    }
}

// Paused from before the start, no frame is ever written: no movie, and the
// alert's "nothing recorded". A second stop while the movie closes changes
// nothing.
TEST_F(ScreenRecordersTest, RealTimeARecordingWithoutAFrameIsNothingRecorded)
{
    const testing::ColouredScene scene;
    for (const Recorder& recorder : kRecorders) {
        SCOPED_TRACE(recorder.variable);
        events = {};
        start(recorder, options(std::nullopt), [](ScreenRecordingManager& recording) { recording.pause(); });
        ASSERT_TRUE(manager);
        testing::processEventsFor(1500ms);
        manager->stop();
        stopAndFinish();
        testing::processEventsFor(300ms);
        EXPECT_EQ(events.finishes, 1);
        ASSERT_TRUE(events.finished->isFailure());
        EXPECT_EQ(events.finished->error().code, RecordingErrorCode::nothingRecorded);
        EXPECT_EQ(recordingErrorDescription(events.finished->error()),
            QStringLiteral("Nothing has been recorded. Please try again"));
        EXPECT_FALSE(QFileInfo::exists(moviePath()));
        manager.reset();
    }
}

TEST_F(ScreenRecordersTest, AMicrophoneTheSoundServerDoesNotKnowFailsTheStartAndLeavesNoMovie)
{
    testing::PrivateSoundServer sound;
    ASSERT_TRUE(sound.isRunning());
    for (const Recorder& recorder : kRecorders) {
        SCOPED_TRACE(recorder.variable);
        events = {};
        start(recorder, options(QStringLiteral("no-such-microphone")));
        ASSERT_TRUE(testing::processEventsUntil([&] { return events.failedToStart.has_value(); }, 10s));
        // Named as the microphone's menu names it.
        EXPECT_TRUE(events.failedToStart->description.contains(QStringLiteral("\"the tone\"")))
            << events.failedToStart->description.toStdString();
        testing::processEventsFor(200ms);
        EXPECT_FALSE(events.started);
        EXPECT_FALSE(events.finished);
        EXPECT_FALSE(QFileInfo::exists(moviePath()));
        manager.reset();
    }
}

// A stop before the start is refused aloud and changes nothing.
TEST_F(ScreenRecordersTest, TheStreamRecorderRefusesToStopBeforeItStarts)
{
    const RecordingOptions chosen = options(std::nullopt);
    std::unique_ptr<AnyScreenRecorder> recorder;
    ModernScreenRecorder::create({chosen.destinationPath, chosen.screen, chosen.selectionRectangle.topLeftOrigin,
                                     std::nullopt, chosen.quality},
        false, nullptr, ScreenListContent(), [&](Result<std::unique_ptr<AnyScreenRecorder>, RecordingError> made) {
            ASSERT_TRUE(made.isSuccess()) << made.error().description.toStdString();
            recorder = std::move(made).value();
        });
    ASSERT_TRUE(testing::processEventsUntil([&] { return recorder != nullptr; }, 10s));
    CountingDelegate delegate;
    recorder->setDelegate(&delegate);

    ::testing::internal::CaptureStdout();
    recorder->stop();
    const std::string printed = ::testing::internal::GetCapturedStdout();
    testing::processEventsFor(200ms);
    EXPECT_EQ(printed, "TASK REC: Can't stop the stream that isn't recording or hasn't been started yet\n");
    EXPECT_EQ(delegate.events, 0);
    EXPECT_EQ(recorder->state(), ScreenRecorderState::notRecording);
}

// Without a microphone a movie has pictures alone: no sound track, which
// would be silence from end to end, on either recorder.
TEST_F(ScreenRecordersTest, RealTimeARecordingWithoutAMicrophoneHasNoSoundTrack)
{
    const testing::ColouredScene scene;
    for (const Recorder& recorder : kRecorders) {
        SCOPED_TRACE(recorder.variable);
        events = {};
        start(recorder, options(std::nullopt));
        ASSERT_TRUE(testing::processEventsUntil([&] { return events.started; }, 10s)) << "never started";
        testing::processEventsFor(1s);
        stopAndFinish();
        ASSERT_TRUE(events.finished->isSuccess()) << events.finished->error().description.toStdString();

        const std::optional<testing::ProbedMovie> movie = testing::probeMovie(moviePath());
        ASSERT_TRUE(movie);
        EXPECT_EQ(movie->videoCodec, QStringLiteral("h264"));
        EXPECT_TRUE(movie->audioCodec.isEmpty()) << movie->audioCodec.toStdString();
        manager.reset();
        QFile::remove(moviePath());
    }
}

// The camera's latest picture is drawn into every frame where the overlay
// shows it, cut to the overlay's circle.
TEST_F(ScreenRecordersTest, RealTimeTheCameraPictureIsInTheMovieWhereTheOverlayShows)
{
    const testing::ColouredScene scene;
    // In the red left half; points are device pixels on the test's screen.
    const QRectF overlay(kRecorded.x() + 40, kRecorded.y() + 100, 160, 160);
    WebcamPicture::shared().setFrame(testing::TestPatternFrameSource::frame(0));
    WebcamPicture::shared().setPlacement(WebcamPlacement {overlay, WebcamViewLayoutType::circular});
    for (const Recorder& recorder : kRecorders) {
        SCOPED_TRACE(recorder.variable);
        events = {};
        start(recorder, options(std::nullopt));
        ASSERT_TRUE(testing::processEventsUntil([&] { return events.started; }, 10s)) << "never started";
        testing::processEventsFor(1500ms);
        stopAndFinish();
        ASSERT_TRUE(events.finished->isSuccess()) << events.finished->error().description.toStdString();

        const QImage frame = testing::movieFrameAt(moviePath(), 1.0);
        ASSERT_EQ(frame.size(), kRecorded.size());
        const QPoint overlayOrigin = overlay.topLeft().toPoint() - kRecorded.topLeft();
        const QColor pattern = testing::TestPatternFrameSource::fieldColor();
        const QColor red(220, 30, 40);
        EXPECT_TRUE(testing::isCloseTo(frame.pixelColor(overlayOrigin + QPoint(80, 80)), pattern))
            << "the pattern in the circle's middle";
        EXPECT_TRUE(testing::isCloseTo(frame.pixelColor(overlayOrigin + QPoint(80, 6)), pattern))
            << "up to the circle's top";
        EXPECT_TRUE(testing::isCloseTo(frame.pixelColor(overlayOrigin + QPoint(6, 6)), red))
            << "the square's corner is cut off";
        EXPECT_TRUE(testing::isCloseTo(frame.pixelColor(overlayOrigin + QPoint(200, 80)), red)) << "beside the overlay";
        manager.reset();
        QFile::remove(moviePath());
    }
}

// On a scaled desktop the selection's points lie on other device pixels:
// both recorders read exactly those, the picture the screenshot of the
// selection holds at its size, with the camera where the overlay shows it.
TEST_F(ScreenRecordersTest, DISABLED_RealTimeOnAScaledDesktopRecordsTheDevicePixelsOfTheSelection)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const ScreenScaling scaling = ScreenScaling::of(*screen);
    ASSERT_GT(scaling.ratio, 1) << "run at a scale";
    const testing::ServerPaintedScene scene;
    ASSERT_TRUE(scene.isShown());
    const QRectF selection = scaling.toLogical(kRecorded).translated(-QPointF(scaling.origin));
    const qreal screenHeight = screen->geometry().height();
    RecordingOptions chosen = options(std::nullopt);
    chosen.selectionRectangle = RecordingRect::fromBottomLeft(
        QRectF(selection.x(), screenHeight - selection.bottom(), selection.width(), selection.height()), screenHeight);
    chosen.quality = VideoQuality::high; // every device pixel at any scale
    // In the blue right half, clear of the scene's probes, in device pixels.
    const QRect overlay(kRecorded.x() + 500, kRecorded.y() + 20, 120, 120);
    WebcamPicture::shared().setFrame(testing::TestPatternFrameSource::frame(0));
    WebcamPicture::shared().setPlacement(WebcamPlacement {scaling.toLogical(overlay), WebcamViewLayoutType::circular});
    for (const Recorder& recorder : kRecorders) {
        SCOPED_TRACE(recorder.variable);
        events = {};
        start(recorder, chosen);
        ASSERT_TRUE(testing::processEventsUntil([&] { return events.started; }, 10s)) << "never started";
        testing::processEventsFor(1500ms);
        stopAndFinish();
        ASSERT_TRUE(events.finished->isSuccess()) << events.finished->error().description.toStdString();

        const QImage frame = testing::movieFrameAt(moviePath(), 1.0);
        testing::expectTheSceneIn(frame);
        const QPoint overlayOrigin = overlay.topLeft() - kRecorded.topLeft();
        const QColor blue(30, 50, 210);
        EXPECT_TRUE(testing::isCloseTo(frame.pixelColor(overlayOrigin + QPoint(60, 60)),
                                       testing::TestPatternFrameSource::fieldColor()))
            << "the camera in the circle's middle";
        EXPECT_TRUE(testing::isCloseTo(frame.pixelColor(overlayOrigin + QPoint(5, 5)), blue))
            << "the square's corner is cut off";
        EXPECT_TRUE(testing::isCloseTo(frame.pixelColor(overlayOrigin + QPoint(-10, 60)), blue))
            << "the camera is not drawn larger than the overlay";
        manager.reset();
        QFile::remove(moviePath());
    }
}

class RecordingOnAScaledDesktop : public ::testing::TestWithParam<const char*> {};

TEST_P(RecordingOnAScaledDesktop, RealTimeRecordsTheDevicePixelsOfTheSelection)
{
    testing::expectChildTestPassesAtScale(
        QStringLiteral("ScreenRecordersTest.DISABLED_RealTimeOnAScaledDesktopRecordsTheDevicePixelsOfTheSelection"),
        QLatin1String(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Scales, RecordingOnAScaledDesktop, ::testing::Values("1.25", "2"),
                         testing::scaleParameterName);

} // namespace
} // namespace orvel
