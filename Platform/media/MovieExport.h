#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace orvel {

// Where an export of a movie's time range stands; the values are those the
// video editor has always reported.
enum class MovieExportStatus : int {
    unknown = 0,
    waiting = 1,
    exporting = 2,
    completed = 3,
    failed = 4,
    cancelled = 5,
};

// A time range of a movie, in seconds from its start: from the first frame at
// or after the start to the last one before the end.
struct MovieTimeRange {
    double startSeconds = 0;
    double endSeconds = 0;

    double durationSeconds() const { return endSeconds - startSeconds; }
};

// How an export ended; the error tells what went wrong for a failed one.
struct MovieExportResult {
    MovieExportStatus status = MovieExportStatus::unknown;
    QString error;
};

// An export in progress. Cancelling stops it soon after; it then ends with
// the status cancelled.
class MovieExport {
public:
    virtual ~MovieExport() = default;
    // From 0 to 1: the part of the range written so far. Any thread.
    virtual float progress() const = 0;
    virtual void cancel() = 0;
};

// Exports the range of the movie as a new MP4 file on a thread of its own:
// the pictures and the sound are encoded anew (H.264 and AAC), so the new
// movie starts at the very frame asked for rather than at a key frame. The
// file is written under a hidden name beside the destination and moved there
// whole; a failed or cancelled export leaves no file behind. The completion
// comes once, on the export's thread. FFmpeg comes with its module on first
// use; when it cannot be loaded the export fails at once, on the calling
// thread.
std::shared_ptr<MovieExport> exportMovieRangeAsync(const QString& sourcePath, const QString& destinationPath,
                                                   MovieTimeRange range,
                                                   std::function<void(const MovieExportResult&)> completion);

} // namespace orvel
