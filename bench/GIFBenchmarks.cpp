// The conversion of a 10 s full-screen (1920 × 1080) H.264 movie of moving
// colours into a GIF through Orvel's GIF converter (its task queue, generator
// and in-process FFmpeg run), in a process whose allocator is set up as the
// program's, beside the `ffmpeg` command given the generator's own arguments
// (`-i movie -vf <graph> -y gif`), in turns, at 16 frames a second at the
// movie's size and at half of it. Prints each conversion's time, the medians,
// Orvel's ratio to ffmpeg and whether both GIFs have the same size and frame
// count (it fails when they differ). Goal: at most 1.1 x ffmpeg's time.
//
//   orvel-bench-gif [runs (3)]
#include "bench/Median.h"

#include "app/gif/GIFConverter.h"
#include "app/gif/GIFGenerator.h"

#include "Platform/memory/AllocatorSettings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

using namespace orvel;
using orvel::bench::median;

namespace {

constexpr QSize kMovieSize(1920, 1080);
constexpr int kFPS = GIFGeneratorOptions::defaultFPS;

// Runs a program to its end; its error output when it fails, empty otherwise.
QString runProgram(const QString& program, const QStringList& arguments, QByteArray* output = nullptr)
{
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForFinished(-1))
        return program + QStringLiteral(" did not run: ") + process.errorString();
    const QByteArray errors = process.readAllStandardError();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(errors.right(2000));
    if (output)
        *output = process.readAllStandardOutput();
    return {};
}

QString makeMovie(const QString& path)
{
    return runProgram(QStringLiteral("ffmpeg"),
                      {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                       QStringLiteral("-i"),
                       QStringLiteral("testsrc2=size=%1x%2:rate=30:duration=10")
                           .arg(kMovieSize.width())
                           .arg(kMovieSize.height()),
                       QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"),
                       QStringLiteral("yuv420p"), QStringLiteral("-y"), path});
}

// "WIDTHxHEIGHT, N frames" of a GIF, as ffprobe counts them.
QString describeGIF(const QString& path)
{
    QByteArray output;
    const QString error = runProgram(QStringLiteral("ffprobe"),
                                     {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_packets"),
                                      QStringLiteral("-select_streams"), QStringLiteral("v:0"),
                                      QStringLiteral("-show_entries"), QStringLiteral("stream=width,height,nb_read_packets"),
                                      QStringLiteral("-of"), QStringLiteral("csv=p=0"), path},
                                     &output);
    if (!error.isEmpty())
        return error;
    const QStringList fields = QString::fromLatin1(output).trimmed().split(QLatin1Char(','));
    return QStringLiteral("%1x%2, %3 frames").arg(fields.value(0), fields.value(1), fields.value(2));
}

// Seconds from asking the converter to its completion; negative on failure.
double convertWithOrvel(GIFConverter& converter, const QString& movie, const QString& gif, int scale)
{
    QEventLoop loop;
    QString error;
    QElapsedTimer timer;
    timer.start();
    converter.convert(QUrl::fromLocalFile(movie), QUrl::fromLocalFile(gif), scale, kFPS,
                      [&](const Result<QUrl, GIFGeneratorError>& result) {
                          if (result.isFailure())
                              error = result.error().localizedDescription();
                          loop.quit();
                      });
    loop.exec();
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (!error.isEmpty()) {
        std::fprintf(stderr, "Orvel's conversion failed: %s\n", qPrintable(error));
        return -1;
    }
    return seconds;
}

double convertWithFFmpeg(const QString& movie, const QString& gif, int scale)
{
    const std::optional<QSize> scaledSize =
        scale > 1 ? std::optional(GIFGenerator::scaledSize(kMovieSize, scale)) : std::nullopt;
    QElapsedTimer timer;
    timer.start();
    const QString error = runProgram(QStringLiteral("ffmpeg"), GIFGenerator::arguments(movie, gif, kFPS, scaledSize));
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return -1;
    }
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    // As the program is, whose allocator maps large blocks of its own.
    applyAllocatorSettings();
    QCoreApplication application(argc, argv);
    const int runs = application.arguments().value(1, QStringLiteral("3")).toInt();
    if (runs <= 0) {
        std::fprintf(stderr, "usage: orvel-bench-gif [runs]\n");
        return 2;
    }

    QTemporaryDir folder;
    const QString movie = folder.filePath(QStringLiteral("clip.mp4"));
    if (const QString error = makeMovie(movie); !error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const QString ffmpegGIF = folder.filePath(QStringLiteral("ffmpeg.gif"));
    const QString orvelGIF = folder.filePath(QStringLiteral("orvel.gif"));
    const std::shared_ptr<GIFConverter> converter = GIFConverter::create();

    bool sameGIFs = true;
    for (const int scale : {1, 2}) {
        QList<double> ffmpegTimes;
        QList<double> orvelTimes;
        for (int run = 1; run <= runs; ++run) {
            ffmpegTimes.append(convertWithFFmpeg(movie, ffmpegGIF, scale));
            orvelTimes.append(convertWithOrvel(*converter, movie, orvelGIF, scale));
            if (ffmpegTimes.last() < 0 || orvelTimes.last() < 0)
                return 1;
            std::printf("scale %d, run %d: ffmpeg %6.2f s  Orvel %6.2f s\n", scale, run, ffmpegTimes.last(),
                        orvelTimes.last());
            std::fflush(stdout);
        }
        const double ratio = median(orvelTimes) / median(ffmpegTimes);
        const QString ffmpegShape = describeGIF(ffmpegGIF);
        const QString orvelShape = describeGIF(orvelGIF);
        std::printf("scale %d, median of %d: ffmpeg %.2f s, Orvel %.2f s, ratio %.2f x (goal <= 1.1)\n", scale, runs,
                    median(ffmpegTimes), median(orvelTimes), ratio);
        std::printf("  GIFs: ffmpeg %s, Orvel %s%s\n", qPrintable(ffmpegShape), qPrintable(orvelShape),
                    ffmpegShape == orvelShape ? "" : "  DIFFERENT");
        sameGIFs = sameGIFs && ffmpegShape == orvelShape;
        std::fflush(stdout);
    }
    return sameGIFs ? 0 : 1;
}
