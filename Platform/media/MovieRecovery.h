#pragma once

#include "Platform/core/Result.h"
#include "Platform/media/MovieWriter.h"

#include <QString>

#include <atomic>
#include <optional>

namespace orvel {

// While a recording runs, its movie is written beside its path into an
// unfinished file that takes in what was recorded every second or so, in
// fragments a player can read without the end of the file. The finish
// rewrites it as the plain movie at the path. An unfinished file found later
// is what is left of a recording whose program was ended or killed before the
// finish.
// (Inline: the media module uses them without linking this library.)
namespace UnfinishedMovie {

inline const QLatin1String suffix(".part");

inline QString pathOf(const QString& moviePath)
{
    return moviePath + suffix;
}

// Where the plain movie is written before it takes the movie's path.
inline QString stagingPathOf(const QString& moviePath)
{
    return moviePath + QLatin1String(".staging");
}

// The movie's path of an unfinished file; nothing for any other file.
inline std::optional<QString> moviePathOf(const QString& unfinishedPath)
{
    if (!unfinishedPath.endsWith(suffix) || unfinishedPath.size() == suffix.size())
        return std::nullopt;
    return unfinishedPath.chopped(suffix.size());
}

} // namespace UnfinishedMovie

// Rewrites what the movie's unfinished file holds, up to where its writing
// was cut off, as the plain movie at the path, and removes the unfinished
// file. Every picture is kept; sound past the last one goes. With no video
// frame in it the failure is nothingRecorded and the unfinished file is gone
// too; after any other failure it stays, for a later try or to be set aside
// (unreadable). A movie already at the path (its rewrite ended just before the
// program did) is kept and only the unfinished file goes. Once the stop is
// set the recovery ends soon, as stopped, leaving the unfinished file as it
// was. Reads and writes the whole movie: never on the main thread.
Result<void, MovieWriterError> recoverUnfinishedMovie(const QString& moviePath, const std::atomic<bool>& stop);

} // namespace orvel
