#include "Platform/media/ffmpeg/FFmpegLogRouting.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
}

#include <cstdarg>
#include <set>

namespace orvel {

namespace {

thread_local FFmpegLogRoute* t_route = nullptr;

// The most FFmpeg tells a run: what its command-line program prints by default.
constexpr int kRoutedLevel = AV_LOG_INFO;

// The routes that decoders carry to their threads, in their contexts' opaque
// pointer, which every thread's copy of a context keeps.
class AdoptingRoutes {
public:
    static AdoptingRoutes& shared()
    {
        // Never destroyed: the runs still going at exit end after the
        // objects of this file would have been.
        static auto* const routes = new AdoptingRoutes;
        return *routes;
    }

    void add(FFmpegLogRoute* route)
    {
        std::lock_guard lock(m_mutex);
        m_routes.insert(route);
    }

    void remove(FFmpegLogRoute* route)
    {
        std::lock_guard lock(m_mutex);
        m_routes.erase(route);
    }

    // Hands a line logged with the context to the route its decoder carries,
    // if any, while that route cannot end; whether there was one.
    template <typename Handing>
    bool hand(void* context, Handing&& handing)
    {
        if (!context || *static_cast<const AVClass* const*>(context) != avcodec_get_class())
            return false;
        auto* route = static_cast<FFmpegLogRoute*>(static_cast<AVCodecContext*>(context)->opaque);
        std::lock_guard lock(m_mutex);
        if (!m_routes.contains(route))
            return false;
        handing(*route);
        return true;
    }

private:
    std::mutex m_mutex;
    std::set<FFmpegLogRoute*> m_routes;
};

} // namespace

void routeFFmpegLog(void* context, int level, const char* format, va_list arguments)
{
    const auto handTo = [&](FFmpegLogRoute& route) {
        if (level > kRoutedLevel)
            return;
        char line[2048];
        std::lock_guard lock(route.m_mutex);
        av_log_format_line2(context, level, format, arguments, line, sizeof(line), &route.m_printPrefix);
        route.append(line, level <= AV_LOG_ERROR);
    };
    if (FFmpegLogRoute* route = t_route)
        handTo(*route);
    else if (!AdoptingRoutes::shared().hand(context, handTo))
        av_log_default_callback(context, level, format, arguments);
}

FFmpegLogRoute::FFmpegLogRoute(LineHandler handler) : m_handler(std::move(handler)), m_previous(t_route)
{
    static std::once_flag installed;
    std::call_once(installed, [] { av_log_set_callback(routeFFmpegLog); });
    t_route = this;
}

FFmpegLogRoute::~FFmpegLogRoute()
{
    AdoptingRoutes::shared().remove(this);
    if (!m_pending.isEmpty())
        m_handler(m_pending, m_pendingIsError);
    t_route = m_previous;
}

void FFmpegLogRoute::adoptDecoder(AVCodecContext& decoder)
{
    decoder.opaque = this;
    AdoptingRoutes::shared().add(this);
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
