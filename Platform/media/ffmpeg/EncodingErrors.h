#pragma once

#include "Platform/media/MovieWriter.h"

namespace orvel {

// FFmpeg's own words for one of its error codes.
QString ffmpegErrorText(int averror);

// The writer's error for an FFmpeg error code: a full disk and a folder that
// cannot be written have their own kinds, everything else is a failed write.
// doing: what was being done, for the log.
MovieWriterError movieWriterError(int averror, const char* doing);

} // namespace orvel
