// Records the screen for a while through one of the application's recorders,
// for bench/recording-cpu.sh: `stream` (the frame source, the stream output
// and the movie writer) or `x11grab` (the device pipeline), as the assembler
// makes them for the recording manager.
//
//   orvel-bench-recording stream|x11grab SECONDS WIDTHxHEIGHT MOVIE
//
// Prints, last, one line: "frames <read> dropped <by the source>", -1 where
// the recorder does not count them.
#include "app/recording/ModernScreenRecorder.h"
#include "app/recording/SystemRecorders.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

#include <cstdio>

using namespace orvel;

namespace {

class FinishWatcher final : public ScreenRecordingManager::EventsHandler {
public:
    void screencastWillStart(const QRectF&) override {}
    void screencastDidFailToStart(const RecordingError& error) override { fail(error); }
    void screencastDidStart() override {}
    void screencastWillStop() override {}
    void screencastDidFinish(QScreen*, const RecordingResult& result) override
    {
        if (result.isFailure())
            fail(result.error());
        else
            QCoreApplication::exit(0);
    }
    void screencastDidPause() override {}
    void screencastDidResume() override {}
    void screencastDidStop(const RecordingError& error) override { fail(error); }

private:
    static void fail(const RecordingError& error)
    {
        std::fprintf(stderr, "%s\n", qPrintable(recordingErrorDescription(error)));
        QCoreApplication::exit(1);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 5) {
        std::fprintf(stderr, "usage: orvel-bench-recording stream|x11grab SECONDS WIDTHxHEIGHT MOVIE\n");
        return 2;
    }
    const std::chrono::seconds length(arguments[2].toInt());
    const QStringList size = arguments[3].split(QLatin1Char('x'));
    RecordingOptions options;
    options.destinationPath = arguments[4];
    options.screen = QGuiApplication::primaryScreen();
    options.selectionRectangle = RecordingRect::fromBottomLeft(
        QRectF(0, options.screen->geometry().height() - size.value(1).toInt(), size.value(0).toInt(),
            size.value(1).toInt()),
        options.screen->geometry().height());
    options.quality = VideoQuality::high; // every pixel, as ffmpeg records them

    std::unique_ptr<ScreenRecordingManager> manager;
    FinishWatcher watcher;
    systemScreenRecordingManagerAssembler(recorderKindNamed(arguments[1].toLatin1()))
        .assemble(options, nullptr, [&](Result<std::unique_ptr<ScreenRecordingManager>, RecordingError> made) {
            if (made.isFailure()) {
                watcher.screencastDidFailToStart(made.error());
                return;
            }
            manager = std::move(made).value();
            manager->setEventsHandler(&watcher);
            manager->start();
            QTimer::singleShot(length, [&] { manager->stop(); });
        });
    const int status = application.exec();
    const auto* stream = manager ? dynamic_cast<const ModernScreenRecorder*>(&manager->recorder()) : nullptr;
    // The frame source counts what it dropped; x11grab paces itself and
    // reports none: the script counts the frames in the movie.
    std::printf("frames -1 dropped %d\n", stream ? stream->droppedFrames() : -1);
    return status;
}
