#pragma once

#include "Platform/core/Result.h"
#include "Platform/media/MovieWriter.h"

namespace orvel {

// Where the rewrite ends the movie's pictures: as they were written, or, for
// a movie with sound, at the first picture shown after its sound ended.
enum class PictureEnd { asWritten, withTheSound };

// Copies the packets of a movie's video and audio streams, unchanged, into a
// plain MP4 with its index ahead of the frames. A movie whose writing was cut
// off gives what it holds up to the cut. The failure nothingRecorded when no
// video packet could be read; no destination is left after a failure.
Result<void, MovieWriterError> rewriteAsPlainMovie(const QString& sourcePath, const QString& destinationPath,
                                                   PictureEnd pictureEnd);

// Rewrites the movie's unfinished file (MovieRecovery.h) through its staging
// file as the plain movie at its path, then removes the unfinished file.
Result<void, MovieWriterError> completeUnfinishedMovie(const QString& moviePath);

// recoverUnfinishedMovie() of MovieRecovery.h, in the module.
Result<void, MovieWriterError> recoverUnfinishedMovieFile(const QString& moviePath);

} // namespace orvel
