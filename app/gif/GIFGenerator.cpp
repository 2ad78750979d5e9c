/*
 * Runs FFmpeg on one movie and passes its progress and its end to a weakly held delegate on the
 * main thread. convert() goes straight to execute() at full size, or first loads the tracks to
 * learn the shown size that the downscale divides. FFmpeg's completion is mapped to success, an
 * error or a cancellation, while its log lines are parsed for the time reached. cancel() can come
 * from another thread, so the running execution and the cancelled flag are shared under one mutex.
 */
#include "app/gif/GIFGenerator.h"

#include "OrvelShared/foundation/extensions/MovieAsset.h"
#include "OrvelShared/foundation/extensions/StandardOutput.h"
#include "Platform/dispatch/MainQueue.h"
#include "Platform/media/FFmpegCommand.h"

#include <algorithm>

namespace orvel {

std::shared_ptr<GIFGenerator> GIFGenerator::create(const GIFGeneratorOptions& options)
{
    return std::shared_ptr<GIFGenerator>(new GIFGenerator(MovieAsset::create(options.inputMP4URL),
                                                          options.outputGIFResultURL, options.scale, options.fps));
}

GIFGenerator::GIFGenerator(std::shared_ptr<MovieAsset> asset, QUrl gifOutputURL, int scale, int fps)
    : m_asset(std::move(asset)), m_gifOutputURL(std::move(gifOutputURL)), m_scale(scale), m_fps(fps)
{
}

void GIFGenerator::setDelegate(std::weak_ptr<GIFGeneratorDelegate> delegate)
{
    m_delegate = std::move(delegate);
}

void GIFGenerator::convert()
{
    // A divisor below 1 would divide by zero or turn the picture inside out:
    // it keeps the movie's size.
    if (m_scale <= 1) {
        execute(arguments(m_asset->url().toLocalFile(), m_gifOutputURL.toLocalFile(), m_fps, std::nullopt));
        return;
    }
    // Loading holds the generator only weakly: if its owner lets go in the meantime, the
    // conversion is dropped without a report.
    m_asset->loadTracks([weakGenerator = weak_from_this()](bool loaded) {
        const std::shared_ptr<GIFGenerator> generator = weakGenerator.lock();
        if (!generator)
            return;
        if (!loaded) {
            generator->report(GIFGeneratorError::cantLoadVideoFileTracks());
            return;
        }
        generator->convertAtShownSize();
    });
}

void GIFGenerator::convertAtShownSize()
{
    const std::optional<MovieTrack> track = m_asset->firstVideoTrack();
    if (!track) {
        report(GIFGeneratorError::videoFileIsAbsent());
        return;
    }
    execute(arguments(m_asset->url().toLocalFile(), m_gifOutputURL.toLocalFile(), m_fps,
                      scaledSize(track->displayedSize(), m_scale)));
}

void GIFGenerator::cancel()
{
    // The execution is copied under the lock and cancelled outside it, so the mutex is not held
    // during a call into FFmpeg code. With a run under way, its completion reports the
    // cancellation; without one no completion would come, so it is reported here.
    std::shared_ptr<FFmpegExecution> execution;
    {
        std::lock_guard lock(m_executionMutex);
        m_cancelled = true;
        execution = m_execution;
    }
    if (execution)
        execution->cancel();
    else
        report(GIFGeneratorError::cancelled());
}

void GIFGenerator::execute(const QStringList& arguments)
{
    FFmpegCallbacks callbacks;
    // The run keeps the generator until it has told how it ended.
    callbacks.completion = [generator = shared_from_this()](const FFmpegExecutionResult& result) {
        if (result.returnCode.isValueSuccess()) {
            MainQueue::async([weakDelegate = generator->m_delegate, url = generator->m_gifOutputURL] {
                if (const auto delegate = weakDelegate.lock())
                    delegate->gifGeneratorDidFinish(url);
            });
        } else if (result.returnCode.isValueError()) {
            generator->report(result.diskFull ? GIFGeneratorError::diskFull(result.failStackTrace)
                                              : GIFGeneratorError::ffmpegError(result.failStackTrace));
        } else {
            // Neither success nor error means that the run was cancelled.
            generator->report(GIFGeneratorError::cancelled());
        }
    };
    callbacks.log = [weakGenerator = weak_from_this()](const QString& line) {
        const std::shared_ptr<GIFGenerator> generator = weakGenerator.lock();
        if (!generator)
            return;
        if (const std::optional<double> seconds = time(line))
            generator->reportProgress(*seconds);
    };

    // The lock is held from the check until the execution is stored. A cancel from another thread
    // therefore comes either before, and the flag stops the start, or after, and finds an
    // execution to cancel. Without it, a cancel in between would report the end while FFmpeg went
    // on running.
    std::lock_guard lock(m_executionMutex);
    // A cancel before the run was started has been reported already.
    if (m_cancelled)
        return;
    printDebugLine(QStringLiteral("GIF generator runs FFmpeg ") + commandText(arguments));
    m_execution = executeFFmpegAsync(arguments, std::move(callbacks));
}

void GIFGenerator::report(const GIFGeneratorError& error) const
{
    // The delegate is captured instead of the generator, so the report still arrives if the
    // generator is released first.
    MainQueue::async([weakDelegate = m_delegate, error] {
        if (const auto delegate = weakDelegate.lock())
            delegate->gifGeneratorDidFail(error);
    });
}

void GIFGenerator::reportProgress(double time) const
{
    const std::optional<MediaTime> duration = m_asset->duration();
    MainQueue::async([weakDelegate = m_delegate, time, seconds = duration ? duration->seconds() : 0.0] {
        if (const auto delegate = weakDelegate.lock())
            delegate->gifGeneratorDidProgress(time, seconds);
    });
}

QStringList GIFGenerator::arguments(const QString& moviePath, const QString& gifPath, int fps,
                                    const std::optional<QSize>& scaledSize)
{
    // Each value is a list entry of its own, so spaces in a path need no quoting. -y overwrites an
    // existing file, where FFmpeg would otherwise ask first.
    return {QStringLiteral("-i"), moviePath, QStringLiteral("-vf"), filterArgument(fps, scaledSize),
            QStringLiteral("-y"), gifPath};
}

QString GIFGenerator::filterArgument(int fps, const std::optional<QSize>& scaledSize)
{
    const QString scaling = scaledSize ? QStringLiteral(", scale=%1:%2:flags=lanczos,")
                                             .arg(scaledSize->width())
                                             .arg(scaledSize->height())
                                       : QStringLiteral(",");
    // The stream is split because one copy is used up in building the palette while the other is
    // drawn with it. For 15 frames a second and 640 by 360 the graph starts "fps=15,
    // scale=640:360:flags=lanczos,split"; without a size it starts "fps=15,split".
    return QStringLiteral("fps=%1").arg(fps) + scaling
           + QStringLiteral("split[s0][s1];[s0]palettegen[p];[s1][p]paletteuse");
}

QString GIFGenerator::commandText(const QStringList& arguments)
{
    // Options and their values alternate.
    QStringList parts;
    for (qsizetype index = 0; index < arguments.size(); ++index) {
        const QString& argument = arguments[index];
        // Even positions hold options and odd ones values, so an option without a value in
        // arguments() would shift the quotes. This text is only logged; FFmpeg gets the list.
        parts << (index % 2 == 0 ? argument : QLatin1Char('\'') + argument + QLatin1Char('\''));
    }
    return parts.join(QLatin1Char(' '));
}

QSize GIFGenerator::scaledSize(const QSize& displayedSize, int scale)
{
    // Integer division: 1279 by 720 at scale 2 gives 639 by 360. The scale must not be 0;
    // convert() gets here only with 2 or more.
    return QSize(displayedSize.width() / scale, displayedSize.height() / scale);
}

std::optional<double> GIFGenerator::time(const QString& logMessage)
{
    if (!logMessage.startsWith(QLatin1String("frame=")))
        return std::nullopt;
    // FFmpeg pads its numbers with spaces, which yields empty parts here; they do no harm, as only
    // the part starting with "time=" is used.
    const QStringList parts = logMessage.split(QLatin1Char(' '));
    const auto timePart = std::find_if(parts.begin(), parts.end(),
                                       [](const QString& part) { return part.startsWith(QLatin1String("time=")); });
    if (timePart == parts.end())
        return std::nullopt;
    // Skips the five characters of "time=". A value such as "N/A" has no colons, gives one piece
    // and so no time.
    const QStringList pieces = timePart->mid(5).split(QLatin1Char(':'));
    if (pieces.size() != 3)
        return std::nullopt;
    double seconds = 0;
    for (const QString& piece : pieces) {
        bool isNumber = false;
        const double value = piece.toDouble(&isNumber);
        if (!isNumber || piece.trimmed() != piece)
            return std::nullopt;
        // Each step moves the sum up one unit: "00:01:02.50" goes 0, then 1, then 1 * 60 + 2.5 =
        // 62.5 seconds.
        seconds = seconds * 60 + value;
    }
    return seconds;
}

} // namespace orvel
