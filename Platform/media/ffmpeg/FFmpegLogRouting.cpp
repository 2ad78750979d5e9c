#include "Platform/media/ffmpeg/FFmpegLogRouting.h"

#include "Platform/logging/LibraryLog.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavutil/log.h>
}

#include <atomic>
#include <cstdarg>
#include <set>

namespace orvel {

namespace {

thread_local FFmpegLogRoute* t_route = nullptr;

// The most FFmpeg tells a run: what its command-line program prints by default.
constexpr int kRoutedLevel = AV_LOG_INFO;

// The most FFmpeg tells the program's log: its encoders' settings and
// statistics for every movie are not worth a line.
constexpr int kProgramLogLevel = AV_LOG_WARNING;

// The route a decoder or a filter carries in its context, if any.
FFmpegLogRoute* carriedRoute(void* context)
{
    if (!context)
        return nullptr;
    const AVClass* kind = *static_cast<const AVClass* const*>(context);
    if (kind == avcodec_get_class())
        return static_cast<FFmpegLogRoute*>(static_cast<AVCodecContext*>(context)->opaque);
    if (kind == avfilter_get_class()) {
        const AVFilterGraph* graph = static_cast<AVFilterContext*>(context)->graph;
        return graph ? static_cast<FFmpegLogRoute*>(graph->opaque) : nullptr;
    }
    return nullptr;
}

// The routes that decoders and filter graphs carry to their threads, in their
// contexts' opaque pointer, which every thread's copy of a context keeps.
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

    // Hands a line logged with the context to the route it carries, if any,
    // while that route cannot end; whether there was one.
    template <typename Handing>
    bool hand(void* context, Handing&& handing)
    {
        FFmpegLogRoute* route = carriedRoute(context);
        if (!route)
            return false;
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

LibraryLog::Level programLogLevel(int level)
{
    if (level <= AV_LOG_ERROR)
        return LibraryLog::Level::error;
    if (level <= AV_LOG_WARNING)
        return LibraryLog::Level::warning;
    if (level <= AV_LOG_INFO)
        return LibraryLog::Level::information;
    return LibraryLog::Level::debug;
}

// A line FFmpeg logs in pieces is gathered on its thread until it ends.
struct UnfinishedLine {
    QString text;
    int printPrefix = 1;
};

void writeToProgramLog(void* context, int level, const char* format, va_list arguments)
{
    thread_local UnfinishedLine unfinished;
    char piece[2048];
    av_log_format_line2(context, level, format, arguments, piece, sizeof(piece), &unfinished.printPrefix);
    unfinished.text += QString::fromUtf8(piece);
    if (!unfinished.text.endsWith(QLatin1Char('\n')))
        return;
    const QString line = unfinished.text.trimmed();
    unfinished.text.clear();
    // The format names the message whatever the values in it.
    if (!line.isEmpty())
        LibraryLog::write(programLogLevel(level), QString::fromUtf8(format), line);
}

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
    else if (!AdoptingRoutes::shared().hand(context, handTo) && level <= av_log_get_level())
        writeToProgramLog(context, level, format, arguments);
}

namespace {

// Whether FFmpeg's lines come here.
std::atomic<bool> routing = false;

// This library is unloaded with the modules that use it, FFmpeg's too unless
// another library of the process holds it: FFmpeg then logs on without it.
__attribute__((destructor)) void stopRoutingFFmpegLogs()
{
    if (routing)
        av_log_set_callback(av_log_default_callback);
}

} // namespace

void routeFFmpegLogs()
{
    static std::once_flag routed;
    std::call_once(routed, [] {
        av_log_set_level(kProgramLogLevel);
        av_log_set_callback(routeFFmpegLog);
        routing = true;
    });
}

FFmpegLogRoute::FFmpegLogRoute(LineHandler handler) : m_handler(std::move(handler)), m_previous(t_route)
{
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

void FFmpegLogRoute::adoptFilterGraph(AVFilterGraph& graph)
{
    graph.opaque = this;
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
