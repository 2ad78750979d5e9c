#include "Platform/PlatformLoader.h"
#include "Platform/recording/DevicePipeline.h"

#include "Platform/testing/PrivateSoundServer.h"
#include "Platform/testing/ColouredScene.h"
#include "Platform/testing/MovieProbe.h"
#include "Platform/tests/media/PrivateXServer.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

    // Runs the pipeline from its start: the actions in turn, each followed by
    // its wait, then stops it; how it finished.
    Result<void, DevicePipelineError> record(DevicePipeline& pipeline,
                                             const std::vector<std::pair<std::function<void()>, std::chrono::milliseconds>>& steps)
    {
        std::promise<void> started;
        std::promise<Result<void, DevicePipelineError>> finished;
        pipeline.start({[&] { started.set_value(); },
                        [](DevicePipelineError error) { ADD_FAILURE() << error.description().toStdString(); },
                        [&](Result<void, DevicePipelineError> result) { finished.set_value(std::move(result)); }});
        for (const auto& [action, wait] : steps) {
            if (action)
                action();
            std::this_thread::sleep_for(wait);
        }
        EXPECT_EQ(started.get_future().wait_for(0s), std::future_status::ready) << "no frame was taken into the movie";
        pipeline.stop();
        auto verdict = finished.get_future();
        if (verdict.wait_for(20s) != std::future_status::ready)
            return Result<void, DevicePipelineError>::failure({DevicePipelineError::Kind::inputLost, QStringLiteral("never finished"), {}});
        return verdict.get();
    }

private:
    QTemporaryDir m_folder;
};

TEST_F(DevicePipelineTest, RealTimeRecordsTheRectangleAndTheMicrophone)
{
    testing::PrivateSoundServer sound(440);
    ASSERT_TRUE(sound.isRunning());
    const testing::ColouredScene scene;
    auto pipeline = PlatformLoader::forApplication().openDevicePipeline(
        settings(testing::PrivateSoundServer::microphoneName()));
    ASSERT_TRUE(pipeline.isSuccess()) << pipeline.error().description().toStdString();

    const Result<void, DevicePipelineError> finished = record(*pipeline.value(), {{nullptr, 2s}});
    ASSERT_TRUE(finished.isSuccess()) << finished.error().description().toStdString();

    const std::optional<testing::ProbedMovie> movie = testing::probeMovie(moviePath());
    ASSERT_TRUE(movie);
    testing::expectRecordingTracks(*movie, kRecorded.size());
    EXPECT_GE(movie->durationSeconds, 1.8);
    testing::expectTheSceneAndTheTone(moviePath());
}

// Four seconds, the middle two of them paused: the movie is two seconds
// long, and holds the frames of those two only.
TEST_F(DevicePipelineTest, RealTimePauseCutsThePausedSpanOutOfTheMovie)
{
    const testing::ColouredScene scene;
    auto pipeline = PlatformLoader::forApplication().openDevicePipeline(settings());
    ASSERT_TRUE(pipeline.isSuccess()) << pipeline.error().description().toStdString();
    DevicePipeline& recording = *pipeline.value();

    const Result<void, DevicePipelineError> finished
        = record(recording, {{nullptr, 1s}, {[&] { recording.pause(); }, 2s}, {[&] { recording.resume(); }, 1s}});
    ASSERT_TRUE(finished.isSuccess()) << finished.error().description().toStdString();

    const std::optional<testing::ProbedMovie> movie = testing::probeMovie(moviePath());
    ASSERT_TRUE(movie);
    EXPECT_NEAR(movie->durationSeconds, 2.0, 0.4);
    EXPECT_LE(movie->videoFrames, 2.4 * 30);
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

// The X server goes away under the recording: the pipeline says so, and
// still closes what it recorded into a whole movie.
TEST_F(DevicePipelineTest, RealTimeStopsByItselfWhenTheXServerGoesAway)
{
    testing::PrivateXServer server;
    ASSERT_FALSE(server.name().isEmpty()) << "Xvfb did not start";
    DevicePipelineSettings chosen = settings();
    chosen.displayName = server.name();
    chosen.nativeRect = QRect(0, 0, 64, 48);
    chosen.video.encodedSize = chosen.nativeRect.size();
    auto pipeline = PlatformLoader::forApplication().openDevicePipeline(chosen);
    ASSERT_TRUE(pipeline.isSuccess()) << pipeline.error().description().toStdString();

    std::promise<void> started;
    std::promise<DevicePipelineError> stoppedByItself;
    std::promise<Result<void, DevicePipelineError>> finished;
    pipeline.value()->start({[&] { started.set_value(); },
                             [&](DevicePipelineError error) { stoppedByItself.set_value(std::move(error)); },
                             [&](Result<void, DevicePipelineError> result) { finished.set_value(std::move(result)); }});
    ASSERT_EQ(started.get_future().wait_for(10s), std::future_status::ready);
    server.end();

    auto stopped = stoppedByItself.get_future();
    ASSERT_EQ(stopped.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(stopped.get().kind, DevicePipelineError::Kind::inputLost);
    auto verdict = finished.get_future();
    ASSERT_EQ(verdict.wait_for(10s), std::future_status::ready);
    EXPECT_TRUE(verdict.get().isSuccess());
    const std::optional<testing::ProbedMovie> movie = testing::probeMovie(moviePath());
    ASSERT_TRUE(movie);
    EXPECT_GT(movie->videoFrames, 0);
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
