#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace orvel {

// How a run of an FFmpeg command line ended: 0 is success, 255 a cancelled
// run, anything else a failure ("value error") told by the run's error lines.
struct FFmpegReturnCode {
    static constexpr int successValue = 0;
    static constexpr int cancelValue = 255;

    int value = successValue;

    bool isValueSuccess() const { return value == successValue; }
    bool isValueCancel() const { return value == cancelValue; }
    bool isValueError() const { return !isValueSuccess() && !isValueCancel(); }

    bool operator==(const FFmpegReturnCode&) const = default;
};

// The record of one finished run.
struct FFmpegExecutionResult {
    FFmpegReturnCode returnCode;
    // The error lines of a failed run, one a line; empty otherwise.
    QString failStackTrace;
    // Whether the run failed because its output's disk had no room left.
    bool diskFull = false;
};

// A run in progress. Cancelling stops it soon after; it then ends with the
// cancel code and leaves no output behind.
class FFmpegExecution {
public:
    virtual ~FFmpegExecution() = default;
    virtual void cancel() = 0;
};

// Hears one run: a log line at a time (FFmpeg's messages and, about twice a
// second, a "frame=… time=…" line timed from the decoded input), on the run's
// own thread or one of its decoder's, then the result once, on the run's own
// thread after every line.
struct FFmpegCallbacks {
    std::function<void(const FFmpegExecutionResult&)> completion;
    std::function<void(const QString& line)> log;
};

// Runs an FFmpeg command line in this process and returns at once. The
// arguments are values, never split again: "-i <movie> -vf <filter graph>
// -y <output>" converts the best video stream of the movie, turned as it is
// meant to be shown, through the graph into a looping GIF that replaces the
// output; any other argument fails the run. FFmpeg comes with its module on
// first use; when it cannot be loaded the run fails at once, on the calling
// thread.
std::shared_ptr<FFmpegExecution> executeFFmpegAsync(const QStringList& arguments, FFmpegCallbacks callbacks);

} // namespace orvel
