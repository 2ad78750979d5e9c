// How fast the screen is captured: on an X server at 3840x2160 showing a busy
// desktop picture,
//   - a full-screen capture written as a PNG into the library by Orvel's
//     screenshot taker, for 1920x1080 (the top left quarter) and for
//     3840x2160, against `maim` writing the same area, reported as the
//     ratio orvel_ms / maim_ms;
//   - the time from a grab request to the pixels in memory, against Qt's own
//     screen grab of the same area (ratio orvel_ms / qt_ms).
// Both sides are measured in the same run. The X server is the one of
// $DISPLAY, whose screen must hold 3840x2160; without DISPLAY the run starts
// one of its own, on a display number the server picks as free.
//
//   build/release/bench/orvel-bench-screen-grabs
//   DISPLAY=:5 build/release/bench/orvel-bench-screen-grabs

#include "app/capture/ScreenshotTaker.h"
#include "app/core/CoreServices.h"
#include "app/menubar/MenuBarServices.h"

#include "OrvelShared/foundation/SharedServices.h"
#include "OrvelShared/foundation/logging/LogService.h"
#include "Platform/PlatformLoader.h"
#include "Platform/container/ServiceContainer.h"
#include "Platform/grab/ScreenGrabber.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr QSize desktopSize{3840, 2160};

class SilentLog final : public orvel::LogService {
public:
    using LogService::debug;
    using LogService::error;
    using LogService::info;
    void error(const orvel::ErrorValue&, const QVariantMap&, bool, bool) override {}
    void error(const QString&) override {}
    void info(const QString&, bool, const QVariantMap&) override {}
    void debug(const QString&, bool) override {}
};

// Windows, text and photographs on a gradient: what a PNG encoder meets on a
// real desktop, neither flat nor noise.
QImage busyDesktop()
{
    QImage image(desktopSize, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient background(0, 0, desktopSize.width(), desktopSize.height());
    background.setColorAt(0, QColor(30, 60, 110));
    background.setColorAt(1, QColor(180, 110, 70));
    painter.fillRect(image.rect(), background);
    QRandomGenerator random(42);
    for (int window = 0; window < 24; ++window) {
        const QRect frame(random.bounded(desktopSize.width() - 900), random.bounded(desktopSize.height() - 700),
                          300 + random.bounded(600), 200 + random.bounded(500));
        painter.fillRect(frame, QColor(245, 245, 245));
        painter.fillRect(frame.x(), frame.y(), frame.width(), 28, QColor(220, 220, 224));
        painter.setPen(QColor(30, 30, 30));
        for (int line = 0; line * 18 + 50 < frame.height(); ++line)
            painter.drawText(frame.x() + 12, frame.y() + 50 + line * 18,
                             QStringLiteral("Line %1 of a document with ordinary words in it").arg(line));
        if (window % 4 == 0) {
            // A photograph: smooth noise.
            const QRect photo = frame.adjusted(frame.width() / 2, 40, -10, -10);
            for (int y = photo.top(); y < photo.bottom(); y += 2) {
                for (int x = photo.left(); x < photo.right(); x += 2)
                    painter.fillRect(x, y, 2, 2, QColor::fromHsv((x + y) % 360, 120, 100 + random.bounded(100)));
            }
        }
    }
    return image;
}

// The X server of $DISPLAY, or without one a server of the run's own on a
// display number that the server picks among the free ones and writes out.
class PrivateServer {
public:
    PrivateServer()
    {
        qputenv("QT_QPA_PLATFORM", "xcb");
        if (!qEnvironmentVariableIsEmpty("DISPLAY"))
            return;
        m_server.start(QStringLiteral("Xvfb"),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("%1x%2x24").arg(desktopSize.width()).arg(desktopSize.height()),
                        QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
        if (!m_server.waitForStarted())
            std::abort();
        // The number comes once the server listens.
        QByteArray number;
        while (!number.endsWith('\n') && m_server.waitForReadyRead(10000))
            number += m_server.readAllStandardOutput();
        if (number.trimmed().isEmpty())
            std::abort();
        qputenv("DISPLAY", ":" + number.trimmed());
    }
    ~PrivateServer()
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        m_server.terminate();
        m_server.waitForFinished();
    }

private:
    QProcess m_server;
};

void runMaim(const QRect& area, const QString& path)
{
    QProcess maim;
    maim.start(QStringLiteral("maim"),
               {QStringLiteral("-u"), QStringLiteral("-g"),
                QStringLiteral("%1x%2+%3+%4").arg(area.width()).arg(area.height()).arg(area.x()).arg(area.y()), path});
    if (!maim.waitForFinished(60000) || maim.exitCode() != 0)
        std::abort();
}

// Runs the main event loop until the condition holds; aborts after a minute.
void waitUntil(const std::function<bool()>& condition)
{
    QDeadlineTimer deadline(std::chrono::minutes(1));
    while (!condition()) {
        if (deadline.hasExpired())
            std::abort();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

double seconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

void pngCapture(benchmark::State& state, QRect area)
{
    QTemporaryDir maimFolder;
    orvel::ScreenshotTaker taker;
    QScreen* screen = QGuiApplication::primaryScreen();
    double orvelSeconds = 0;
    double maimSeconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        std::optional<QUrl> written;
        taker.captureRect(screen, 1, orvel::ImageDPI{96, 96},
                          QUrl::fromLocalFile(QDir::home().filePath(QStringLiteral("Pictures/Orvel/Screen Shot.png"))),
                          area, [&](const orvel::ScreenshotTaker::ScreenshotResult& result) {
                              if (result.isFailure())
                                  std::abort();
                              written = result.value().fileUrl;
                          });
        waitUntil([&] { return written.has_value(); });
        const double orvel = seconds(timer);
        // Each run writes under the same name.
        QFile::remove(written->toLocalFile());
        timer.restart();
        runMaim(area, maimFolder.filePath(QStringLiteral("maim.png")));
        maimSeconds += seconds(timer);
        orvelSeconds += orvel;
        state.SetIterationTime(orvel);
    }
    const double runs = double(state.iterations());
    state.counters["orvel_ms"] = orvelSeconds / runs * 1000;
    state.counters["maim_ms"] = maimSeconds / runs * 1000;
    state.counters["ratio"] = orvelSeconds / maimSeconds;
}

void grabToMemory(benchmark::State& state, QRect area)
{
    const std::unique_ptr<orvel::ScreenGrabber> grabber = orvel::PlatformLoader::forApplication().createScreenGrabber();
    QScreen* screen = QGuiApplication::primaryScreen();
    double orvelSeconds = 0;
    double qtSeconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // The X11 grabber completes before grab() returns.
        std::optional<orvel::ScreenGrabOutcome> pixels;
        grabber->grab(area, [&](orvel::ScreenGrabOutcome outcome) { pixels = std::move(outcome); });
        const double orvel = seconds(timer);
        const QImage* image = pixels ? std::get_if<QImage>(&*pixels) : nullptr;
        if (!image)
            std::abort();
        benchmark::DoNotOptimize(image->constBits());
        timer.restart();
        const QPixmap peer = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
        qtSeconds += seconds(timer);
        benchmark::DoNotOptimize(peer.cacheKey());
        orvelSeconds += orvel;
        state.SetIterationTime(orvel);
    }
    const double runs = double(state.iterations());
    state.counters["orvel_ms"] = orvelSeconds / runs * 1000;
    state.counters["qt_ms"] = qtSeconds / runs * 1000;
    state.counters["ratio"] = orvelSeconds / qtSeconds;
}

const QRect fullHD(0, 0, 1920, 1080);
const QRect ultraHD(QPoint(0, 0), desktopSize);

BENCHMARK_CAPTURE(pngCapture, png_1920x1080, fullHD)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(pngCapture, png_3840x2160, ultraHD)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(grabToMemory, pixels_1920x1080, fullHD)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK_CAPTURE(grabToMemory, pixels_3840x2160, ultraHD)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    // A home of the run's own: the library written into is not the user's.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_PICTURES_DIR", (home.path() + QStringLiteral("/Pictures")).toUtf8());
    const PrivateServer server;
    QApplication application(argc, argv);
    if (!QRect(QPoint(0, 0), QGuiApplication::primaryScreen()->size()).contains(QRect(QPoint(0, 0), desktopSize))) {
        std::fprintf(stderr, "The screen of %s is smaller than %dx%d: give a larger one, or none to start one\n",
                     qgetenv("DISPLAY").constData(), desktopSize.width(), desktopSize.height());
        return 1;
    }

    // The program's own services, as the screenshot taker resolves them in
    // it (a list of the bench's own fell behind what the taker comes to ask
    // for, and the run aborted), with a log that keeps quiet.
    orvel::registerSharedServices();
    orvel::replaceSharedServices();
    orvel::registerServicesBelowTheShell();
    orvel::ServiceContainer::shared().registerInstance<orvel::LogService>(QStringLiteral("logService"),
                                                                        std::make_shared<SilentLog>());

    QWidget desktop(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    desktop.setGeometry(QRect(QPoint(0, 0), desktopSize));
    QPalette palette = desktop.palette();
    palette.setBrush(QPalette::Window, QPixmap::fromImage(busyDesktop()));
    desktop.setPalette(palette);
    desktop.setAutoFillBackground(true);
    desktop.show();
    const QDeadlineTimer shown(std::chrono::seconds(1));
    waitUntil([&] { return shown.hasExpired(); });

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
