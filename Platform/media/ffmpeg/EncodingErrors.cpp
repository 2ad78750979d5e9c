/*
 * Turns FFmpeg error codes into text and writer errors.
 */
#include "Platform/media/ffmpeg/EncodingErrors.h"

extern "C" {
#include <libavutil/error.h>
}

#include <cerrno>

namespace orvel {

QString ffmpegErrorText(int averror)
{
    char reason[AV_ERROR_MAX_STRING_SIZE] = {};
    // An unknown code still leaves a generic text in the buffer.
    av_strerror(averror, reason, sizeof reason);
    return QString::fromUtf8(reason);
}

MovieWriterError movieWriterError(int averror, const char* doing)
{
    const QString detail = QStringLiteral("%1: %2").arg(QString::fromUtf8(doing), ffmpegErrorText(averror));
    switch (averror) {
    // AVERROR negates the errno: on Linux ENOSPC is 28, so -28 becomes noSpace, while FFmpeg's own
    // codes such as AVERROR_EOF reach the default.
    case AVERROR(ENOSPC):
    case AVERROR(EDQUOT):
        return {MovieWriterError::Kind::noSpace, detail};
    case AVERROR(EACCES):
    case AVERROR(EPERM):
    case AVERROR(EROFS):
        return {MovieWriterError::Kind::permissionDenied, detail};
    default:
        return {MovieWriterError::Kind::writeFailed, detail};
    }
}

} // namespace orvel
