#include "Platform/media/ffmpeg/FFmpegLogRouting.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cstdarg>
#include <mutex>

namespace orvel {

namespace {

thread_local FFmpegLogRoute* t_route = nullptr;

// The most FFmpeg tells a run: what its command-line program prints by default.
constexpr int kRoutedLevel = AV_LOG_INFO;

} // namespace

void routeFFmpegLog(void* context, int level, const char* format, va_list arguments)
{
    FFmpegLogRoute* route = t_route;
    if (!route) {
        av_log_default_callback(context, level, format, arguments);
        return;
    }
    if (level > kRoutedLevel)
        return;
    char line[2048];
    av_log_format_line2(context, level, format, arguments, line, sizeof(line), &route->m_printPrefix);
    route->append(line, level <= AV_LOG_ERROR);
}

FFmpegLogRoute::FFmpegLogRoute(LineHandler handler) : m_handler(std::move(handler)), m_previous(t_route)
{
    static std::once_flag installed;
    std::call_once(installed, [] { av_log_set_callback(routeFFmpegLog); });
    t_route = this;
}

FFmpegLogRoute::~FFmpegLogRoute()
{
    if (!m_pending.isEmpty())
        m_handler(m_pending, m_pendingIsError);
    t_route = m_previous;
}

void FFmpegLogRoute::append(const char* text, bool isError)
{
    m_pending += QString::fromUtf8(text);
    m_pendingIsError = m_pendingIsError || isError;
    qsizetype lineBreak;
    while ((lineBreak = m_pending.indexOf(QLatin1Char('\n'))) >= 0) {
        const QString line = m_pending.left(lineBreak);
        m_pending.remove(0, lineBreak + 1);
        if (!line.trimmed().isEmpty())
            m_handler(line, m_pendingIsError);
        m_pendingIsError = false;
    }
}

} // namespace orvel
