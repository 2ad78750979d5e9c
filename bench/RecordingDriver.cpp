// Records an area of the screen for a while the way the capture scene does:
// through the screencast scene, with one of the application's recorders,
// `stream` (the frame source, the stream output and the movie writer) or
// `x11grab` (the device pipeline), as the assembler makes them. For
// bench/recording-cpu.sh and bench/recording-scene.sh.
//
//   orvel-bench-recording [--webcam] [--press-on-input] [--microphone SOURCE] stream|x11grab SECONDS
//       WIDTHxHEIGHT[+X+Y] MOVIE
//
// The area lies at X, Y of the primary screen (0, 0 unless given).
// --webcam: the camera overlay's session runs with the test pattern as its
//   camera, and the overlay's place is the 120 x 120 circle the scene first
//   shows at the area's bottom-right, 15 points in; the recorder draws the
//   camera's picture into every frame.
// --microphone SOURCE: the sound server's source is recorded too, as the
//   microphone chosen in the toolbar is.
// --press-on-input: the driver prints "ready" once it is up and the
//   recorders are prepared, as the capture scene prepares them while its
//   record button shows, and presses record when a line arrives on its
//   standard input, so that a script can start a peer at the same moment.
// With ORVEL_DEBUG=1 the latency marks of the press and of the recording's
// steps go to standard error, as the program's log writes them, with one of
// the driver's own: "firstFragmentOnDisk", when the unfinished movie on the
// disk first holds a fragment of the movie (a 'moof' box), which is what a
// crash would leave to the recovery.
// The recording lasts SECONDS from the moment the recorder runs, which is
// when its first frame is read, as ffmpeg's -t counts its movie's own time:
// the frames of the two movies are then counted over the same length, and
// the time before the first frame is the press figure's.
//
// Prints, last, one line: "ticks without a frame <count>", the ticks the
// stream recorder's frame source had no frame for, as it counts them when it
// stops; -1 for x11grab, which does not count them.
#include "app/core/utilities/LatencyMarks.h"
#include "app/recording/ModernScreenRecorder.h"
#include "app/recording/RecorderQueues.h"
#include "app/recording/ScreenRecorder.h"
#include "app/recording/ScreencastScene.h"
#include "app/recording/SystemRecorders.h"
#include "app/recording/WebcamPicture.h"
#include "app/recording/WebcamSessionManager.h"
#include "app/testing/TestPatternWebcam.h"

#include "OrvelShared/foundation/SharedServices.h"
#include "Platform/container/ServiceContainer.h"
#include "Platform/media/MovieRecovery.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

using namespace orvel;

namespace {

// When the driver asks the recording to stop, on the marks' clock: the movie
// runs until the recorder has taken that request, whenever the busy main
// thread gets to it, so its end is read from here and not from the press.
constexpr auto recordStopRequested = "recordStopRequested";

constexpr auto firstFragmentOnDisk = "firstFragmentOnDisk";

// Looks at the unfinished movie every 5 ms, on a thread of its own (the busy
// main thread would look late), until it holds a fragment or the driver ends.
class FragmentWatch {
public:
    explicit FragmentWatch(QString path)
        : m_thread([this, path = std::move(path)] {
              while (!m_stop) {
                  QFile file(path);
                  if (file.open(QIODevice::ReadOnly) && file.readAll().contains("moof")) {
                      LatencyMarks::markAt(firstFragmentOnDisk, QDateTime::currentMSecsSinceEpoch());
                      return;
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(5));
              }
          })
    {
    }
    ~FragmentWatch()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    std::atomic<bool> m_stop = false;
    std::thread m_thread;
};

// Where the camera overlay first shows: a 120 x 120 circle 15 points inside
// the area's bottom-right corner.
constexpr qreal kWebcamSide = 120;
constexpr qreal kWebcamInset = 15;

// Starts the stop's countdown once the recorder runs.
class StartWatcher final : public ScreencastEventsHandler {
public:
    explicit StartWatcher(std::function<void()> started) : m_started(std::move(started)) {}
    void screencastDidStart() override { m_started(); }

private:
    std::function<void()> m_started;
};

class FinishWatcher final : public QObject, public ScreencastSceneOutput {
public:
    void screencastSceneDidFinish(const QString&, QScreen*) override { QCoreApplication::exit(0); }
    void screencastSceneDidFail(const RecordingError& error) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(recordingErrorDescription(error)));
        QCoreApplication::exit(1);
    }
};

struct Arguments {
    bool webcam = false;
    bool pressOnInput = false;
    std::optional<QString> microphone;
    RecorderKind recorder = RecorderKind::stream;
    std::chrono::seconds length {};
    QRect area; // top-left origin, on the primary screen
    QString movie;
};

std::optional<Arguments> parse(QStringList arguments)
{
    Arguments parsed;
    arguments.removeFirst();
    parsed.webcam = arguments.removeAll(QStringLiteral("--webcam")) > 0;
    parsed.pressOnInput = arguments.removeAll(QStringLiteral("--press-on-input")) > 0;
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--microphone")); at >= 0 && at + 1 < arguments.size()) {
        parsed.microphone = arguments.at(at + 1);
        arguments.remove(at, 2);
    }
    static const QRegularExpression geometry(QStringLiteral(R"(^(\d+)x(\d+)(?:\+(\d+)\+(\d+))?$)"));
    const QRegularExpressionMatch size = geometry.match(arguments.value(2));
    if (arguments.size() != 4 || !size.hasMatch())
        return std::nullopt;
    parsed.recorder = recorderKindNamed(arguments[0].toLatin1());
    parsed.length = std::chrono::seconds(arguments[1].toInt());
    parsed.area = QRect(size.captured(3).toInt(), size.captured(4).toInt(), size.captured(1).toInt(),
        size.captured(2).toInt());
    parsed.movie = arguments[3];
    return parsed;
}

RecordingOptions recordingOptions(const Arguments& arguments)
{
    RecordingOptions options;
    options.destinationPath = arguments.movie;
    options.screen = QGuiApplication::primaryScreen();
    const qreal screenHeight = options.screen->geometry().height();
    const QRect& area = arguments.area;
    options.selectionRectangle = RecordingRect::fromBottomLeft(
        QRectF(area.x(), screenHeight - area.bottom() - 1, area.width(), area.height()), screenHeight);
    options.quality = VideoQuality::high; // every pixel, as ffmpeg records them
    if (arguments.microphone)
        options.audioDevice = CaptureDevice{*arguments.microphone, *arguments.microphone};
    return options;
}

// The system's recorders, as the program's assembler makes them; the stream
// recorder is kept at hand to ask it for the frames it dropped.
ScreenRecordingManagerAssembler assemblerKeeping(RecorderKind kind, ModernScreenRecorder*& streamRecorder)
{
    using Created = Result<std::unique_ptr<AnyScreenRecorder>, RecordingError>;
    return ScreenRecordingManagerAssembler(kind,
        [&streamRecorder](const ModernScreenRecorderInput& input, bool highlightMouseClicks,
            MouseHighligtherView* clickHighlighter, ScreenRecordingManagerAssembler::RecorderCreated created) {
            ModernScreenRecorder::create(input, highlightMouseClicks, clickHighlighter, ScreenListContent(),
                [&streamRecorder, created = std::move(created)](Created made) {
                    if (made.isSuccess())
                        streamRecorder = dynamic_cast<ModernScreenRecorder*>(made.value().get());
                    created(std::move(made));
                });
        },
        [](const RecordingOptions& options) { return std::make_unique<ScreenRecorder>(options); });
}

void placeWebcamOverlay(const QRect& area)
{
    const QRectF circle(area.right() + 1 - kWebcamInset - kWebcamSide, area.bottom() + 1 - kWebcamInset - kWebcamSide,
        kWebcamSide, kWebcamSide);
    WebcamPicture::shared().setPlacement(WebcamPlacement {circle, WebcamViewLayoutType::circular});
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const std::optional<Arguments> arguments = parse(application.arguments());
    if (!arguments) {
        std::fprintf(stderr, "usage: orvel-bench-recording [--webcam] [--press-on-input] [--microphone SOURCE] "
                             "stream|x11grab SECONDS WIDTHxHEIGHT[+X+Y] MOVIE\n");
        return 2;
    }
    // The program's log, which takes the latency marks.
    registerSharedServices();

    std::unique_ptr<WebcamSessionManager> webcam;
    if (arguments->webcam) {
        ServiceContainer::shared().registerInstance<WebcamFrameSources>(QStringLiteral("webcamFrameSources"),
            std::make_shared<testing::TestPatternWebcamSources>());
        webcam = std::make_unique<WebcamSessionManager>();
        webcam->startSession(CaptureDevice {QStringLiteral("test-pattern"), QStringLiteral("Test pattern")},
            [](const std::optional<QString>& error) {
                if (error) {
                    std::fprintf(stderr, "%s\n", qPrintable(*error));
                    QCoreApplication::exit(1);
                }
            });
        placeWebcamOverlay(arguments->area);
    }

    FinishWatcher watcher;
    ModernScreenRecorder* streamRecorder = nullptr;
    int dropped = -1;
    ScreencastScene scene(assemblerKeeping(arguments->recorder, streamRecorder));
    scene.setOutput(&watcher);
    const auto startWatcher = std::make_shared<StartWatcher>([&] {
        // Precise: a coarse timer of seconds may fire a twentieth late.
        QTimer::singleShot(arguments->length, Qt::PreciseTimer, [&] {
            LatencyMarks::mark(recordStopRequested);
            scene.stop();
            // The source counts the ticks it slept through as it stops, and
            // its stop returns once it has: asked before, it answered 0.
            if (streamRecorder)
                dropped = streamRecorder->droppedFrames();
        });
    });
    std::unique_ptr<FragmentWatch> fragmentWatch;
    auto pressRecord = [&] {
        LatencyMarks::mark(LatencyMarks::recordRequested);
        if (LatencyMarks::enabled())
            fragmentWatch = std::make_unique<FragmentWatch>(UnfinishedMovie::pathOf(arguments->movie));
        scene.start(recordingOptions(*arguments), {startWatcher}, nullptr);
    };

    std::unique_ptr<QSocketNotifier> input;
    if (arguments->pressOnInput) {
        input = std::make_unique<QSocketNotifier>(fileno(stdin), QSocketNotifier::Read);
        QObject::connect(input.get(), &QSocketNotifier::activated, [&] {
            input->setEnabled(false);
            std::string line;
            std::getline(std::cin, line);
            pressRecord();
        });
        prepareRecorders();
        // The preparation's queue runs its work in order.
        recorderPreparationQueue().async([] {
            MainQueue::async([] {
                std::printf("ready\n");
                std::fflush(stdout);
            });
        });
    } else {
        QTimer::singleShot(0, pressRecord);
    }
    const int status = application.exec();
    // x11grab paces itself and reports none: the scripts count the frames
    // in the movie.
    std::printf("ticks without a frame %d\n", dropped);
    return status;
}
