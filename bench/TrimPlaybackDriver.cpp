// Driven by trim-playback.sh: opens the trim window for a movie on the X
// server of DISPLAY, plays the whole movie with its play control, as a click
// does, and prints what the playing cost the program: its processor time
// (user + system) from the click to the end, the wall time, the pictures
// shown and their size (the peer plays at that size).
//
//   orvel-bench-trim-playback MOVIE
#include "app/gif/MoviePictureView.h"
#include "app/gif/PlaybackButton.h"
#include "app/gif/VideoEditorPlayback.h"
#include "app/gif/VideoEditorWindowController.h"

#include "Platform/memory/AllocatorSettings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <functional>

#include <sys/resource.h>

using namespace orvel;

namespace {

double processorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& time) { return double(time.tv_sec) + double(time.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Sleeps between events, so that the waiting costs the figures nothing.
bool waitFor(const std::function<bool()>& condition, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    QTimer wakeUp;
    wakeUp.start(20);
    while (!condition()) {
        if (timer.elapsed() > milliseconds)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // As the program itself sets its allocator up, which frees large blocks
    // back to the system.
    applyAllocatorSettings();
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: orvel-bench-trim-playback MOVIE\n");
        return 2;
    }
    auto* window = VideoEditorWindowController::make(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])), {},
                                                     [](const VideoEditorResult&) {});
    window->show();
    auto* button = window->findChild<PlaybackButton*>();
    auto* playback = window->findChild<VideoEditorPlayback*>();
    auto* preview = window->findChild<MoviePictureView*>();
    if (!button || !playback || !preview || !waitFor([&] { return button->isEnabled(); }, 30000)) {
        std::fprintf(stderr, "The trim window never got ready to play\n");
        return 1;
    }
    // The window settles first: its first pictures are not the playing's.
    waitFor([] { return false; }, 1000);
    int shown = 0;
    QSize pictureSize;
    QObject::connect(playback, &VideoEditorPlayback::frameShown, [&](const QImage& picture, std::chrono::milliseconds) {
        ++shown;
        pictureSize = picture.size();
    });

    const double before = processorSeconds();
    QElapsedTimer wall;
    wall.start();
    button->click();
    if (!waitFor([&] { return playback->isPlaying(); }, 10000)
        || !waitFor([&] { return !playback->isPlaying(); }, 600000)) {
        std::fprintf(stderr, "The movie never played to its end\n");
        return 1;
    }
    const double cpu = processorSeconds() - before;
    std::printf("cpu %.2f wall %.2f pictures %d size %dx%d\n", cpu, double(wall.elapsed()) / 1000, shown,
                pictureSize.width(), pictureSize.height());
    delete window;
    return 0;
}
