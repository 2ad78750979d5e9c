#pragma once

#include "app/gif/GIFGeneratorError.h"
#include "app/gif/GIFGeneratorOptions.h"

#include <QSize>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <mutex>
#include <optional>

namespace orvel {

class FFmpegExecution;
class MovieAsset;

// Hears how one conversion goes; every call comes on the main thread.
class GIFGeneratorDelegate {
public:
    virtual ~GIFGeneratorDelegate() = default;

    virtual void gifGeneratorDidFinish(const QUrl& outputURL) = 0;
    virtual void gifGeneratorDidFail(const GIFGeneratorError& error) = 0;
    // FFmpeg has reached `time` seconds of the movie, which lasts `duration`
    // seconds (0 when the movie does not tell).
    virtual void gifGeneratorDidProgress(double time, double duration) = 0;
};

// Turns one movie into an animated GIF with FFmpeg, in this process: the
// frame rate, an optional Lanczos downscale of the shown picture and a
// palette made for the movie. Reports one end (finished or failed) and any
// number of progress reports before it, all posted to the main thread.
class GIFGenerator : public std::enable_shared_from_this<GIFGenerator> {
public:
    static std::shared_ptr<GIFGenerator> create(const GIFGeneratorOptions& options);

    void setDelegate(std::weak_ptr<GIFGeneratorDelegate> delegate);
    const QUrl& gifOutputURL() const { return m_gifOutputURL; }

    // Starts the conversion and returns at once; called once.
    void convert();
    // Stops the conversion; it then fails as cancelled. Any thread.
    void cancel();

    // The FFmpeg arguments: the movie, the filter graph and the GIF, each a
    // value of its own. scaledSize: the GIF's size when it is downscaled.
    static QStringList arguments(const QString& moviePath, const QString& gifPath, int fps,
                                 const std::optional<QSize>& scaledSize);
    // The filter graph: the frame rate, the Lanczos downscale when there is
    // one, then one palette made for all frames.
    static QString filterArgument(int fps, const std::optional<QSize>& scaledSize);
    // The arguments as one line for the log, the values quoted.
    static QString commandText(const QStringList& arguments);
    // The size of the picture as shown, divided by the scale, rounded down.
    static QSize scaledSize(const QSize& displayedSize, int scale);
    // The seconds of a "frame=… time=HH:MM:SS.cc …" progress line of FFmpeg;
    // none for any other line, or a time that is not three numbers.
    static std::optional<double> time(const QString& logMessage);

private:
    GIFGenerator(std::shared_ptr<MovieAsset> asset, QUrl gifOutputURL, int scale, int fps);

    void convertAtShownSize();
    void execute(const QStringList& arguments);
    void report(const GIFGeneratorError& error) const;
    void reportProgress(double time) const;

    std::weak_ptr<GIFGeneratorDelegate> m_delegate;
    const std::shared_ptr<MovieAsset> m_asset;
    const QUrl m_gifOutputURL;
    const int m_scale;
    const int m_fps;

    std::mutex m_executionMutex;
    std::shared_ptr<FFmpegExecution> m_execution;
    bool m_cancelled = false;
};

} // namespace orvel
