// How fast the preset "Padding with light shadow" decorates a 1920x1080 and a
// 3840x2160 screenshot, against ImageMagick's `convert` making the same drop
// shadow of the same PNG: corners of the same radius, a black shadow at one
// third of the same softness (a Gaussian of half the blur radius) and the same
// canvas. Both read the PNG and write the result as PNG, both on one
// processor thread (MAGICK_THREAD_LIMIT=1 for the command), measured in the
// same run and reported as the ratio orvel_ms / command_ms (the goal is at
// most 1); render_ms is Orvel's decoration alone, without the files.
//
//   build/release/bench/orvel-bench-filters

#include "bench/ImageMagick.h"

#include "app/annotationtools/filters/FilterCanvasGeometry.h"
#include "app/annotationtools/filters/FiltersManager.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// A desktop of windows with title bars, side bars and rows of content.
QImage screenshot(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QLinearGradient wallpaper(0, 0, size.width(), size.height());
    wallpaper.setColorAt(0, QColor(38, 70, 120));
    wallpaper.setColorAt(1, QColor(120, 60, 110));
    QPainter painter(&image);
    painter.fillRect(image.rect(), wallpaper);
    const int unit = size.height() / 54;
    for (int window = 0; window < 3; ++window) {
        const QRect frame(unit * (4 + window * 22), unit * (3 + window * 6), unit * 44, unit * 36);
        painter.fillRect(frame, QColor(246, 246, 246));
        painter.fillRect(frame.x(), frame.y(), frame.width(), unit * 2, QColor(225, 225, 228));
        painter.fillRect(frame.x(), frame.y() + unit * 2, unit * 10, frame.height() - unit * 2, QColor(40, 44, 52));
        for (int row = 0; row < 30; ++row) {
            const int y = frame.y() + unit * 3 + row * unit;
            painter.fillRect(frame.x() + unit * 11, y, unit * (12 + (row * 7 + window * 5) % 20), unit / 3,
                             QColor(30, 30, 30));
            painter.fillRect(frame.x() + unit, y, unit * (4 + row % 5), unit / 3, QColor(220, 220, 220));
        }
    }
    return image;
}

const orvel::Filter& lightShadow(const orvel::FiltersManager& manager)
{
    for (const orvel::Filter& filter : manager.filters()) {
        if (filter.name == QStringLiteral("Padding with light shadow"))
            return filter;
    }
    std::abort();
}

// The command that makes the preset's decoration: the image with rounded
// corners, its shadow merged under it, then centred on the preset's canvas.
QStringList commandArguments(const QString& input, const QString& output, QSize imageSize,
                             const orvel::FiltersRendererInput& preset)
{
    using namespace orvel::FilterCanvasGeometry;
    const QSize canvas = *canvasSize(imageSize, preset.paddings);
    const QRect imageArea = imageRect(canvas, imageSize);
    const int radius = cornerRadius(preset.imageCornerRadius, imageArea);
    const ShadowPixels shadow = shadowPixels(preset.shadows.front(), imageArea);
    const QString roundedRectangle = QStringLiteral("roundrectangle 0,0,%1,%2,%3,%3")
                                         .arg(imageSize.width() - 1)
                                         .arg(imageSize.height() - 1)
                                         .arg(radius);
    const QString shadowShape = QStringLiteral("%1x%2%3%4%5%6")
                                    .arg(qRound(shadow.color.alphaF() * 100))
                                    .arg(shadow.blur / 2.0)
                                    .arg(shadow.offset.x() < 0 ? "" : "+")
                                    .arg(shadow.offset.x())
                                    .arg(-shadow.offset.y() < 0 ? "" : "+")
                                    .arg(-shadow.offset.y());
    return {input,
            QStringLiteral("-alpha"), QStringLiteral("set"),
            QStringLiteral("("), QStringLiteral("+clone"), QStringLiteral("-alpha"), QStringLiteral("transparent"),
            QStringLiteral("-fill"), QStringLiteral("white"), QStringLiteral("-draw"), roundedRectangle,
            QStringLiteral(")"),
            QStringLiteral("-compose"), QStringLiteral("DstIn"), QStringLiteral("-composite"),
            QStringLiteral("("), QStringLiteral("+clone"), QStringLiteral("-background"), QStringLiteral("black"),
            QStringLiteral("-shadow"), shadowShape, QStringLiteral(")"),
            QStringLiteral("+swap"), QStringLiteral("-background"), QStringLiteral("none"),
            QStringLiteral("-compose"), QStringLiteral("Over"), QStringLiteral("-layers"), QStringLiteral("merge"),
            QStringLiteral("+repage"),
            QStringLiteral("-gravity"), QStringLiteral("center"),
            QStringLiteral("-extent"), QStringLiteral("%1x%2").arg(canvas.width()).arg(canvas.height()),
            output};
}

void lightShadowPadding(benchmark::State& state, QSize size)
{
    const orvel::FiltersManager manager;
    const orvel::FiltersRendererInput& preset = lightShadow(manager).input;
    const orvel::ImageFiltersRenderer renderer;
    QTemporaryDir folder;
    const QString input = folder.filePath(QStringLiteral("screenshot.png"));
    const QString orvelOutput = folder.filePath(QStringLiteral("orvel.png"));
    const QString commandOutput = folder.filePath(QStringLiteral("command.png"));
    if (!screenshot(size).save(input))
        std::abort();
    const QStringList arguments = commandArguments(input, commandOutput, size, preset);

    double orvelSeconds = 0;
    double renderSeconds = 0;
    double commandSeconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const QImage image(input);
        QElapsedTimer renderTimer;
        renderTimer.start();
        auto decorated = renderer.render(image, preset);
        renderSeconds += double(renderTimer.nsecsElapsed()) / 1e9;
        if (decorated.isFailure() || !decorated.value().save(orvelOutput))
            std::abort();
        const double orvel = double(timer.nsecsElapsed()) / 1e9;
        timer.restart();
        orvel::bench::runConvert(arguments);
        commandSeconds += double(timer.nsecsElapsed()) / 1e9;
        orvelSeconds += orvel;
        state.SetIterationTime(orvel);
    }
    // Both made the same canvas.
    if (QImageReader(orvelOutput).size() != QImageReader(commandOutput).size())
        std::abort();
    const double runs = double(state.iterations());
    state.counters["orvel_ms"] = orvelSeconds / runs * 1000;
    state.counters["render_ms"] = renderSeconds / runs * 1000;
    state.counters["command_ms"] = commandSeconds / runs * 1000;
    state.counters["ratio"] = orvelSeconds / commandSeconds;
}

BENCHMARK_CAPTURE(lightShadowPadding, screenshot_1920x1080, QSize(1920, 1080))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(lightShadowPadding, screenshot_3840x2160, QSize(3840, 2160))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
