// Records the screen for a while through one of the recording roads, for
// bench/recording-cpu.sh: `stream` (the frame source into the movie writer)
// or `x11grab` (the device pipeline).
//
//   orvel-bench-recording stream|x11grab SECONDS WIDTHxHEIGHT MOVIE
//
// Prints one line: "frames <read> dropped <by the source or the writer>".
#include "Platform/PlatformLoader.h"
#include "Platform/recording/DevicePipeline.h"
#include "Platform/recording/ScreenFrameSource.h"

#include <QCoreApplication>
#include <QSize>

#include <atomic>
#include <cstdio>
#include <future>
#include <thread>

using namespace orvel;

namespace {

int recordStream(const PlatformLoader& loader, std::chrono::seconds length, const QRect& rect, const QString& path)
{
    auto opened = openMovieWriter(path, VideoTrackSettings{rect.size(), 23}, std::nullopt);
    if (opened.isFailure()) {
        std::fprintf(stderr, "%s\n", qPrintable(opened.error().detail));
        return 1;
    }
    MovieWriter& writer = *opened.value();
    writer.startSession(hostClockNow());
    std::atomic<int> frames = 0;
    std::atomic<int> refused = 0;
    const std::unique_ptr<ScreenFrameSource> source = loader.createScreenFrameSource(rect);
    const auto started = source->start(
        [&](VideoFrame frame) {
            ++frames;
            if (!writer.isReadyForMoreVideo()) {
                ++refused;
                return;
            }
            writer.appendVideo(std::move(frame));
        },
        [](ScreenRecordingError error) { std::fprintf(stderr, "%s\n", qPrintable(error.description())); });
    if (started.isFailure()) {
        std::fprintf(stderr, "%s\n", qPrintable(started.error().description()));
        return 1;
    }
    std::this_thread::sleep_for(length);
    source->stop();
    std::promise<bool> finished;
    writer.finish(hostClockNow(), [&](Result<void, MovieWriterError> result) { finished.set_value(result.isSuccess()); });
    if (!finished.get_future().get())
        return 1;
    std::printf("frames %d dropped %d\n", frames.load() + source->droppedFrames(), source->droppedFrames() + refused.load());
    return 0;
}

int recordPipeline(const PlatformLoader& loader, std::chrono::seconds length, const QRect& rect, const QString& path)
{
    DevicePipelineSettings settings;
    settings.moviePath = path;
    settings.nativeRect = rect;
    settings.video = VideoTrackSettings{rect.size(), 23};
    auto opened = loader.openDevicePipeline(settings);
    if (opened.isFailure()) {
        std::fprintf(stderr, "%s\n", qPrintable(opened.error().description()));
        return 1;
    }
    std::promise<bool> finished;
    opened.value()->start({nullptr, [](DevicePipelineError error) { std::fprintf(stderr, "%s\n", qPrintable(error.description())); },
                           [&](Result<void, DevicePipelineError> result) { finished.set_value(result.isSuccess()); }});
    std::this_thread::sleep_for(length);
    opened.value()->stop();
    if (!finished.get_future().get())
        return 1;
    // x11grab paces itself and reports no drops of its own: the script counts
    // the frames in the movie.
    std::printf("frames -1 dropped -1\n");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 5) {
        std::fprintf(stderr, "usage: orvel-bench-recording stream|x11grab SECONDS WIDTHxHEIGHT MOVIE\n");
        return 2;
    }
    const std::chrono::seconds length(arguments[2].toInt());
    const QStringList size = arguments[3].split(QLatin1Char('x'));
    const QRect rect(0, 0, size.value(0).toInt(), size.value(1).toInt());
    const PlatformLoader loader(DisplayServer::x11, {});
    if (arguments[1] == QLatin1String("stream"))
        return recordStream(loader, length, rect, arguments[4]);
    return recordPipeline(loader, length, rect, arguments[4]);
}
