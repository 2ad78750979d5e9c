#pragma once

#include <QString>

#include <cstdarg>
#include <functional>
#include <mutex>

struct AVCodecContext;

namespace orvel {

// FFmpeg has one log callback for the whole process, yet several command runs
// go on at once, each wanting only its own lines. Every run does its FFmpeg
// work on one thread of its own, so the thread tells whose line it is; a
// decoder that decodes on threads of its own logs there with a copy of its
// context, which carries the route along. Lines logged anywhere else take
// FFmpeg's usual way to standard error.
class FFmpegLogRoute {
public:
    // Each whole line, without its line break, with whether it is an error;
    // called one line at a time, on the route's thread or a decoder's.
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
