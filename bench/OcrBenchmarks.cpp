// How fast text is read: Orvel's warm recognition engine against the
// `tesseract` command on the same picture, a 1920x1080 screenshot and a
// 700x200 selection, both measured in the same run and reported as the ratio
// orvel_ms / command_ms (the goal is at most 0.5). The two sides read on
// different threads: Orvel reads a picture of many lines (a full screen) in
// shares on up to four reader threads of its own, one for each processor it
// may use (the `processors` counter), and the command on the threads of its
// engine's OpenMP loops. OMP_THREAD_LIMIT, when set, holds both sides'
// engines to that many threads each (the `omp_thread_limit` counter, 0 when
// unset); held to one processor with taskset, both read on one core, the
// same engine's work side by side. Run it all three ways:
//
//   build/release/bench/orvel-bench-ocr
//   OMP_THREAD_LIMIT=1 build/release/bench/orvel-bench-ocr
//   OMP_THREAD_LIMIT=1 taskset -c 3 build/release/bench/orvel-bench-ocr

#include "app/core/settings/Settings.h"
#include "app/library/ocr/TextRecognizer.h"

#include "Platform/container/ServiceContainer.h"
#include "Platform/testing/DejaVuSans.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// A desktop with a title bar, a dark side bar of names and a page of text in
// two columns, as a full-screen capture shows it.
QImage screenshot()
{
    QImage image(1920, 1080, QImage::Format_RGB32);
    image.fill(QColor(246, 246, 246));
    QPainter painter(&image);
    painter.fillRect(0, 0, 1920, 40, QColor(225, 225, 228));
    painter.setFont(orvel::testing::dejaVuSans(15));
    painter.setPen(Qt::black);
    painter.drawText(20, 26, QStringLiteral("Quarterly planning - Notes - Orvel Office Suite"));
    painter.fillRect(0, 40, 320, 1040, QColor(40, 44, 52));
    painter.setPen(QColor(220, 220, 220));
    for (int row = 0; row < 30; ++row)
        painter.drawText(24, 80 + row * 32, QStringLiteral("Project folder %1 - draft").arg(row + 1));
    painter.setPen(QColor(30, 30, 30));
    painter.setFont(orvel::testing::dejaVuSans(14));
    for (int column = 0; column < 2; ++column) {
        for (int row = 0; row < 38; ++row) {
            painter.drawText(360 + column * 790, 80 + row * 26,
                             QStringLiteral("Line %1: revenue grew by %2 percent while costs stayed flat this month")
                                 .arg(row + 1)
                                 .arg((row * 7 + column * 3) % 40));
        }
    }
    return image;
}

// A selection of a few lines of a chat window.
QImage selection()
{
    QImage image(700, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(orvel::testing::dejaVuSans(14));
    painter.setPen(Qt::black);
    const QStringList lines{QStringLiteral("Alice: the build is green again, shipping at five"),
                            QStringLiteral("Bob: send the notes to team@example.org please"),
                            QStringLiteral("Alice: done, and the invoice total is 1,284.50"),
                            QStringLiteral("Bob: thanks, see you at the review tomorrow")};
    for (qsizetype row = 0; row < lines.size(); ++row)
        painter.drawText(16, 40 + int(row) * 40, lines[row]);
    return image;
}

void runCommand(const QString& imagePath)
{
    // The command inherits the run's OMP_THREAD_LIMIT, as the engine in this
    // process read it at its start.
    QProcess command;
    command.start(QStringLiteral("tesseract"), {imagePath, QStringLiteral("-")});
    if (!command.waitForFinished(120000) || command.exitCode() != 0)
        std::abort();
}

void recognition(benchmark::State& state, QImage (*makeImage)())
{
    const QImage image = makeImage();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("picture.png"));
    if (!image.save(path))
        std::abort();
    orvel::TextRecognizer recognizer;
    // The engine of this thread starts once, before the measurement.
    if (recognizer.recognizeText(image).isFailure())
        std::abort();

    double orvelSeconds = 0;
    double commandSeconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(recognizer.recognizeText(image));
        const double orvel = double(timer.nsecsElapsed()) / 1e9;
        timer.restart();
        runCommand(path);
        commandSeconds += double(timer.nsecsElapsed()) / 1e9;
        orvelSeconds += orvel;
        state.SetIterationTime(orvel);
    }
    const double runs = double(state.iterations());
    state.counters["orvel_ms"] = orvelSeconds / runs * 1000;
    state.counters["command_ms"] = commandSeconds / runs * 1000;
    state.counters["ratio"] = orvelSeconds / commandSeconds;
    state.counters["omp_thread_limit"] = qEnvironmentVariableIntValue("OMP_THREAD_LIMIT");
    state.counters["processors"] = QThread::idealThreadCount();
}

BENCHMARK_CAPTURE(recognition, screenshot_1920x1080, &screenshot)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(recognition, selection_700x200, &selection)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    // Settings of a home of the run's own: the user's stay untouched.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    orvel::ServiceContainer::shared().registerInstance<orvel::SettingsService>(QStringLiteral("settingsService"),
                                                                              std::make_shared<orvel::Settings>());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
