// The microphone opened while the countdown runs: the recorder that takes it
// over starts when asked, without waiting for the sound server, and its sound
// is there from the movie's first frame on.

#include "app/recording/MicrophoneBeforeRecording.h"
#include "app/recording/SystemRecorders.h"

#include "Platform/testing/ColouredScene.h"
#include "Platform/testing/EventLoop.h"
#include "Platform/testing/HeldProcess.h"
#include "Platform/testing/MovieProbe.h"
#include "Platform/testing/PrivateSoundServer.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvel {
namespace {

using namespace std::chrono_literals;

// When the microphone was opened, and whether it could be.
std::optional<MicrophoneBeforeRecording::Opened> openedInTime(MicrophoneBeforeRecording& microphone)
{
    std::optional<MicrophoneBeforeRecording::Opened> opened;
    microphone.whenOpened([&opened](MicrophoneBeforeRecording::Opened result) { opened = std::move(result); });
    EXPECT_TRUE(testing::processEventsUntil([&] { return opened.has_value(); }, 20s)) << "never opened";
    return opened;
}

// What the recording's events tell of its start and its movie.
struct RecordingHeard final : ScreenRecordingManager::EventsHandler {
    void screencastWillStart(const QRectF&) override {}
    void screencastDidFailToStart(const RecordingError& error) override { failure = error; }
    void screencastDidStart() override { started = true; }
    void screencastWillStop() override {}
    void screencastDidFinish(QScreen*, const RecordingResult& result) override { finished = result; }
    void screencastDidPause() override {}
    void screencastDidResume() override {}
    void screencastDidStop(const RecordingError& error) override { failure = error; }

    bool started = false;
    std::optional<RecordingError> failure;
    std::optional<RecordingResult> finished;
};

TEST(MicrophoneBeforeRecordingTest, RealTimeTheRecordingTakesTheMicrophoneOpenedDuringTheCountdown)
{
    testing::PrivateSoundServer sound(440);
    ASSERT_TRUE(sound.isRunning());
    const testing::ColouredScene scene;
    QTemporaryDir folder;
    MicrophoneBeforeRecording microphone({testing::PrivateSoundServer::microphoneName(), QStringLiteral("the tone")});
    const std::optional<MicrophoneBeforeRecording::Opened> opened = openedInTime(microphone);
    ASSERT_TRUE(opened && opened->isSuccess()) << (opened ? opened->error().description.toStdString() : "");
    // The countdown's seconds: the sound server hands the stream its first
    // sound meanwhile.
    testing::processEventsFor(3s);

    RecordingOptions options;
    options.destinationPath = folder.filePath(QStringLiteral("Screen Cast.mp4"));
    options.screen = QGuiApplication::primaryScreen();
    const qreal screenHeight = options.screen->geometry().height();
    const QRect& recorded = testing::kRecorded;
    options.selectionRectangle = RecordingRect::fromBottomLeft(
        QRectF(recorded.x(), screenHeight - recorded.bottom() - 1, recorded.width(), recorded.height()), screenHeight);
    options.audioDevice = microphone.device();
    options.openedMicrophone = opened->value();
    std::unique_ptr<ScreenRecordingManager> manager;
    systemScreenRecordingManagerAssembler(RecorderKind::stream).assemble(options, nullptr,
        [&](Result<std::unique_ptr<ScreenRecordingManager>, RecordingError> made) {
            ASSERT_TRUE(made.isSuccess()) << made.error().description.toStdString();
            manager = std::move(made).value();
        });
    ASSERT_TRUE(testing::processEventsUntil([&] { return manager != nullptr; }, 20s));
    RecordingHeard heard;
    manager->setEventsHandler(&heard);
    {
        // The sound server hands nothing over while held, as a stream opened
        // now gets its first sound up to two seconds late on this server: a
        // recording that waited for the microphone would start only once the
        // bound let the server go.
        const testing::HeldProcess heldServer(pid_t(sound.processId()), 20s);
        manager->start();
        ASSERT_TRUE(testing::processEventsUntil([&] { return heard.started || heard.failure; }, 30s));
        EXPECT_FALSE(heldServer.releasedByTheBound()) << "the recording waited for the microphone";
    }
    ASSERT_FALSE(heard.failure) << heard.failure->description.toStdString();

    testing::processEventsFor(1500ms);
    manager->stop();
    ASSERT_TRUE(testing::processEventsUntil([&] { return heard.finished.has_value(); }, 30s));
    ASSERT_TRUE(heard.finished->isSuccess()) << heard.finished->error().description.toStdString();
    const std::optional<testing::MovieSound> sounded = testing::movieSound(options.destinationPath);
    ASSERT_TRUE(sounded) << "no sound in the movie";
    EXPECT_LT(sounded->firstSound, 0.1);
    EXPECT_LT(sounded->longestSilence, 0.05);
}

// By the name the microphone's menu shows, not the sound server's own.
TEST(MicrophoneBeforeRecordingTest, AMicrophoneTheSoundServerDoesNotKnowIsSaidByName)
{
    testing::PrivateSoundServer sound;
    ASSERT_TRUE(sound.isRunning());
    MicrophoneBeforeRecording microphone({QStringLiteral("no-such-microphone"), QStringLiteral("Gone")});
    const std::optional<MicrophoneBeforeRecording::Opened> opened = openedInTime(microphone);
    ASSERT_TRUE(opened && opened->isFailure());
    EXPECT_TRUE(opened->error().description.contains(QStringLiteral("\"Gone\"")))
        << opened->error().description.toStdString();
}

} // namespace
} // namespace orvel
