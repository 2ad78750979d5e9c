#pragma once

#include <QString>

#include <cstdarg>
#include <functional>
#include <mutex>

struct AVCodecContext;
struct AVFilterGraph;

namespace orvel {

// Sends every line FFmpeg logs, from any thread, to the run it belongs to
// (see FFmpegLogRoute) or else to the program's log (Platform/logging),
// errors and warnings alone. FFmpeg has one log callback for the whole
// process, so each module that brings FFmpeg in calls this as it loads, and
// the first call sets it.
void routeFFmpegLogs();

// FFmpeg has one log callback for the whole process, yet several command runs
// go on at once, each wanting only its own lines. Every run does its FFmpeg
// work on one thread of its own, so the thread tells whose line it is; a
// decoder or a filter graph that works on threads of its own logs there with
// its context, which carries the route along. Lines logged anywhere else go
// to the program's log.
class FFmpegLogRoute {
public:
    // Each whole line, without its line break, with whether it is an error;
    // called one line at a time, on the route's thread or an adopted one's.
    using LineHandler = std::function<void(const QString& line, bool isError)>;

    // Routes the lines logged on the calling thread to the handler until
    // destroyed; made and destroyed on the same thread.
    explicit FFmpegLogRoute(LineHandler handler);
    ~FFmpegLogRoute();

    FFmpegLogRoute(const FFmpegLogRoute&) = delete;
    FFmpegLogRoute& operator=(const FFmpegLogRoute&) = delete;

    // Routes the lines of the decoder's threads here as well; before the
    // decoder is opened, and it is freed before the route is destroyed.
    void adoptDecoder(AVCodecContext& decoder);

    // Routes the lines of the graph's filters on the graph's threads here as
    // well; before the graph is configured, and it is freed before the route
    // is destroyed.
    void adoptFilterGraph(AVFilterGraph& graph);

private:
    friend void routeFFmpegLog(void*, int, const char*, va_list);
    // With the mutex held, so that lines come one at a time whatever thread
    // logs them.
    void append(const char* text, bool isError);

    std::mutex m_mutex;
    LineHandler m_handler;
    QString m_pending;
    bool m_pendingIsError = false;
    int m_printPrefix = 1;
    FFmpegLogRoute* m_previous;
};

} // namespace orvel
