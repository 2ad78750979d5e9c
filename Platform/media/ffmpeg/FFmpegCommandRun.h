#pragma once

#include "Platform/media/FFmpegCommand.h"
#include "Platform/modules/ModuleObject.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace orvel {

class FFmpegLogRoute;

// One run of a GIF conversion command line on a thread of its own: decodes
// the movie's best video stream, turned upright as it is meant to be shown,
// feeds it through the command's filter graph and encodes what comes out into
// a looping GIF. The GIF is written beside its place and moved there whole, so
// a failed or cancelled run leaves nothing behind and a finished one replaces
// the old file in one step.
class FFmpegCommandRun final : public FFmpegExecution, public std::enable_shared_from_this<FFmpegCommandRun> {
public:
    static std::shared_ptr<FFmpegExecution> start(const QStringList& arguments, FFmpegCallbacks callbacks);

    void cancel() override { m_cancelled = true; }

private:
    FFmpegCommandRun(QStringList arguments, FFmpegCallbacks callbacks);

    void run();
    FFmpegReturnCode execute(FFmpegLogRoute& route);
    // Hands a line to the log, and to the error lines when it is an error;
    // the decoder's threads tell too, so one line at a time.
    void tell(const QString& line, bool isError);

    ModuleObject m_counted;
    const QStringList m_arguments;
    FFmpegCallbacks m_callbacks;
    std::atomic<bool> m_cancelled = false;
    std::mutex m_tellMutex;
    QString m_failStackTrace;
    bool m_diskFull = false;
};

} // namespace orvel
