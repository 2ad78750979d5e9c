// How fast the image editor renders and writes its output: a 3840x2160
// capture with 200 annotations (rectangles and arrows, line width 5 on a
// 1920x1080 canvas, so 10 pixels wide in the image), drawn at the pixel size
// and written as PNG, against ImageMagick's `convert` drawing the same 200
// figures at the same width onto the same PNG and writing it. Both on one
// processor thread (MAGICK_THREAD_LIMIT=1 for the command), measured in the
// same run and reported as the ratio orvel_ms / command_ms (the goal is at
// most 1.5); render_ms is Orvel's drawing alone, without encoding and file.
//
//   build/release/bench/orvel-bench-editor-render

#include "bench/DesktopPicture.h"
#include "bench/ImageMagick.h"

#include "app/editor/output/ImageCanvasRenderer.h"

#include "Annotations/canvas/AnnotationsCanvasFactory.h"
#include "Annotations/canvas/models/ModelsManager.h"
#include "Annotations/canvas/view/DrawableCanvasView.h"
#include "Annotations/model/Arrow.h"
#include "Annotations/model/Rect.h"
#include "Platform/dispatch/MainQueue.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

const QSize imageSize(3840, 2160);
const QSize canvasSize(1920, 1080);
constexpr int annotationCount = 200;

// The corners of the i-th figure on the canvas, spread over it.
QLineF figure(int i)
{
    const qreal x = 20 + (i * 97) % (canvasSize.width() - 240);
    const qreal y = 20 + (i * 53) % (canvasSize.height() - 160);
    return QLineF(x, y, x + 80 + (i % 7) * 20, y + 40 + (i % 5) * 20);
}

void annotate(orvel::ModelsManager& models)
{
    for (int i = 0; i < annotationCount; ++i) {
        const QLineF corners = figure(i);
        const orvel::AnnotationPoint from{corners.x1(), corners.y1()};
        const orvel::AnnotationPoint to{corners.x2(), corners.y2()};
        if (i % 2 == 0) {
            orvel::Rect rect;
            rect.id = QStringLiteral("R%1").arg(i);
            rect.color = orvel::ModelColors::orange;
            rect.origin = from;
            rect.to = to;
            models.update(rect, false);
        } else {
            models.update(orvel::Arrow{.id = QStringLiteral("A%1").arg(i), .color = orvel::ModelColors::orange,
                                       .origin = from, .to = to},
                          false);
        }
    }
}

// The same figures for the command, in image pixels.
QString drawing()
{
    const qreal scale = qreal(imageSize.width()) / canvasSize.width();
    QString mvg = QStringLiteral("fill none\nstroke rgb(255,74,1)\nstroke-width %1\n").arg(5 * scale);
    for (int i = 0; i < annotationCount; ++i) {
        const QLineF c = figure(i);
        const QString shape = i % 2 == 0 ? QStringLiteral("rectangle") : QStringLiteral("line");
        mvg += QStringLiteral("%1 %2,%3 %4,%5\n")
                   .arg(shape)
                   .arg(c.x1() * scale)
                   .arg(c.y1() * scale)
                   .arg(c.x2() * scale)
                   .arg(c.y2() * scale);
    }
    return mvg;
}

// Lets the canvas draw what its models hold.
void finishMainTurn()
{
    bool reached = false;
    orvel::MainQueue::async([&reached] { reached = true; });
    while (!reached)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

void editorOutput(benchmark::State& state)
{
    auto canvas = orvel::AnnotationsCanvasFactory::instantiate();
    canvas.canvasView->resize(canvasSize);
    annotate(*canvas.parts.modelsManager);
    finishMainTurn();

    QTemporaryDir folder;
    const QString input = folder.filePath(QStringLiteral("screenshot.png"));
    const QString orvelOutput = folder.filePath(QStringLiteral("orvel.png"));
    const QString commandOutput = folder.filePath(QStringLiteral("command.png"));
    const QImage image = orvel::bench::desktopPicture(imageSize);
    if (!image.save(input))
        std::abort();
    // The figures go on the command line: the usual security policy refuses
    // to read a drawing from a file.
    const QStringList arguments{input, QStringLiteral("-draw"), drawing(), commandOutput};

    double orvelSeconds = 0;
    double renderSeconds = 0;
    double commandSeconds = 0;
    for (auto _ : state) {
        QElapsedTimer renderTimer;
        renderTimer.start();
        const auto rendered =
            orvel::ImageCanvasRenderer::renderImage(canvas.canvasView->painterCanvas(), image, {});
        renderSeconds += double(renderTimer.nsecsElapsed()) / 1e9;
        if (!rendered)
            std::abort();

        QElapsedTimer timer;
        timer.start();
        const auto data = orvel::ImageCanvasRenderer::render(canvas.canvasView->painterCanvas(), image,
                                                             orvel::ImageDPI{144.0, 144.0}, {});
        QFile output(orvelOutput);
        if (!data || !output.open(QIODevice::WriteOnly) || output.write(data.value()) < 0)
            std::abort();
        output.close();
        const double orvel = double(timer.nsecsElapsed()) / 1e9;
        timer.restart();
        orvel::bench::runConvert(arguments);
        commandSeconds += double(timer.nsecsElapsed()) / 1e9;
        orvelSeconds += orvel;
        state.SetIterationTime(orvel);
    }
    if (QImageReader(orvelOutput).size() != imageSize || QImageReader(commandOutput).size() != imageSize)
        std::abort();
    const double runs = double(state.iterations());
    state.counters["orvel_ms"] = orvelSeconds / runs * 1000;
    state.counters["render_ms"] = renderSeconds / runs * 1000;
    state.counters["command_ms"] = commandSeconds / runs * 1000;
    state.counters["ratio"] = orvelSeconds / commandSeconds;
}

BENCHMARK(editorOutput)->Name("editorOutput/capture_3840x2160_200_annotations")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
