#pragma once

#include "Platform/core/Result.h"
#include "Platform/media/MovieWriter.h"

#include <atomic>

namespace orvel {

// Where the rewrite ends the movie's sound: as it was written, or, for a
// movie cut off, no later than its last picture.
enum class SoundEnd { asWritten, withThePictures };

// Copies the packets of a movie's video and audio streams into a plain MP4
// with its index ahead of the frames, unchanged but for decoding times that
// repeat or step back, which move on just enough to rise, and for a first
// picture given twice, kept once: a first key frame followed by another of
// the same picture time gives way to it (see VideoTrackEncoder). A movie whose
// writing was cut off gives what it holds up to the cut. The failure
// nothingRecorded when no video packet could be read, unreadable when the
// muxer refuses what the source holds, stopped once the stop (null: none)
// is set; no destination is left after a failure.
Result<void, MovieWriterError> rewriteAsPlainMovie(const QString& sourcePath, const QString& destinationPath,
                                                   SoundEnd soundEnd, const std::atomic<bool>* stop = nullptr);

// Rewrites the movie's unfinished file (MovieRecovery.h) through its staging
// file as the plain movie at its path, then removes the unfinished file.
Result<void, MovieWriterError> completeUnfinishedMovie(const QString& moviePath);

// recoverUnfinishedMovie() of MovieRecovery.h, in the module.
Result<void, MovieWriterError> recoverUnfinishedMovieFile(const QString& moviePath, const std::atomic<bool>& stop);

} // namespace orvel
