#pragma once

#include <QString>

#include <cstdarg>
#include <functional>

namespace orvel {

// FFmpeg has one log callback for the whole process, yet several command runs
// go on at once, each wanting only its own lines. Every run does its FFmpeg
// work on one thread of its own (decoders and filters single-threaded), so
// the thread tells whose line it is. Lines logged on any other thread take
// FFmpeg's usual way to standard error.
class FFmpegLogRoute {
public:
    // Each whole line, without its line break, with whether it is an error.
    using LineHandler = std::function<void(const QString& line, bool isError)>;

    // Routes the lines logged on the calling thread to the handler until
    // destroyed; made and destroyed on the same thread.
    explicit FFmpegLogRoute(LineHandler handler);
    ~FFmpegLogRoute();

    FFmpegLogRoute(const FFmpegLogRoute&) = delete;
    FFmpegLogRoute& operator=(const FFmpegLogRoute&) = delete;

private:
    friend void routeFFmpegLog(void*, int, const char*, va_list);
    void append(const char* text, bool isError);

    LineHandler m_handler;
    QString m_pending;
    bool m_pendingIsError = false;
    int m_printPrefix = 1;
    FFmpegLogRoute* m_previous;
};

} // namespace orvel
