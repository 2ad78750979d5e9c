// The export of a trimmed movie: ten seconds out of a one-minute 1920 x 1080
// movie (made here with ffmpeg's test pattern and a tone) through Orvel's
// exporter, beside `ffmpeg -ss … -to … -i … -c:v libx264 -crf 18` cutting the
// same range, in turns, once with x264's default preset and once with the
// preset of Orvel's movie writer (veryfast). All encode the pictures anew from
// the first frame of the range. Prints each run's times, the medians and
// Orvel's ratios to ffmpeg. Goal: at most 1.2 x ffmpeg's time at the same
// preset, the ratio that compares the same work; the one to the default
// preset says how much x264's faster preset gains.
//
//   orvel-bench-trim [runs (3)]
#include "bench/Median.h"

#include "Platform/media/MovieExport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <future>

using namespace orvel;
using orvel::bench::median;

namespace {

constexpr MovieTimeRange kRange{25, 35};

bool runFFmpeg(const QStringList& arguments)
{
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    ffmpeg.start(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-v"), QStringLiteral("error"),
                                                       QStringLiteral("-y")} + arguments);
    return ffmpeg.waitForFinished(-1) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
}

bool makeSourceMovie(const QString& path)
{
    return runFFmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("testsrc2=size=1920x1080:rate=30:duration=60"), QStringLiteral("-f"),
                      QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=frequency=440:duration=60"),
                      QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                      QStringLiteral("veryfast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                      QStringLiteral("-c:a"), QStringLiteral("aac"), path});
}

// Seconds, or a negative number when the export failed.
double timeOrvel(const QString& source, const QString& destination)
{
    std::promise<MovieExportResult> ended;
    QElapsedTimer timer;
    timer.start();
    const std::shared_ptr<MovieExport> running = exportMovieRangeAsync(
        source, destination, kRange, [&ended](const MovieExportResult& result) { ended.set_value(result); });
    const MovieExportResult result = ended.get_future().get();
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    if (result.status != MovieExportStatus::completed) {
        std::fprintf(stderr, "Orvel's export failed: %s\n", qPrintable(result.error));
        return -1;
    }
    return seconds;
}

// presetArguments: none for x264's default preset (medium), or the preset
// Orvel's writer uses, for a comparison of equal work.
double timeFFmpeg(const QString& source, const QString& destination, const QStringList& presetArguments)
{
    QElapsedTimer timer;
    timer.start();
    const bool cut = runFFmpeg(QStringList{QStringLiteral("-ss"), QString::number(kRange.startSeconds),
                                           QStringLiteral("-to"), QString::number(kRange.endSeconds),
                                           QStringLiteral("-i"), source, QStringLiteral("-c:v"),
                                           QStringLiteral("libx264"), QStringLiteral("-crf"), QStringLiteral("18")}
                               + presetArguments + QStringList{QStringLiteral("-c:a"), QStringLiteral("aac"), destination});
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    return cut ? seconds : -1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 3;
    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("source.mp4"));
    std::printf("Making a 60 s 1920 x 1080 movie...\n");
    std::fflush(stdout);
    if (!folder.isValid() || !makeSourceMovie(source)) {
        std::fprintf(stderr, "Can't make the movie with ffmpeg\n");
        return 1;
    }
    const QStringList veryfast{QStringLiteral("-preset"), QStringLiteral("veryfast")};
    QList<double> orvelTimes;
    QList<double> ffmpegTimes;
    QList<double> veryfastTimes;
    for (int run = 0; run < runs; ++run) {
        const double orvel = timeOrvel(source, folder.filePath(QStringLiteral("orvel-%1.mp4").arg(run)));
        const double ffmpeg = timeFFmpeg(source, folder.filePath(QStringLiteral("ffmpeg-%1.mp4").arg(run)), {});
        const double ffmpegVeryfast =
            timeFFmpeg(source, folder.filePath(QStringLiteral("veryfast-%1.mp4").arg(run)), veryfast);
        if (orvel < 0 || ffmpeg < 0 || ffmpegVeryfast < 0)
            return 1;
        orvelTimes.append(orvel);
        ffmpegTimes.append(ffmpeg);
        veryfastTimes.append(ffmpegVeryfast);
        std::printf("run %d: Orvel %.2f s, ffmpeg %.2f s, ffmpeg -preset veryfast %.2f s\n", run + 1, orvel, ffmpeg,
                    ffmpegVeryfast);
        std::fflush(stdout);
    }
    const double orvel = median(orvelTimes);
    const double ffmpeg = median(ffmpegTimes);
    const double ffmpegVeryfast = median(veryfastTimes);
    std::printf("10 s of 60 s at 1920 x 1080: Orvel %.2f s, ffmpeg %.2f s, ffmpeg -preset veryfast %.2f s "
                "(medians of %d)\n",
                orvel, ffmpeg, ffmpegVeryfast, runs);
    std::printf("ratio Orvel / ffmpeg at the same preset (veryfast): %.2f (goal: at most 1.2)\n", orvel / ffmpegVeryfast);
    std::printf("ratio Orvel / ffmpeg at x264's default preset (medium), a slower encoding: %.2f\n", orvel / ffmpeg);
    return 0;
}
