#pragma once

#include "Platform/core/Result.h"
#include "Platform/media/MovieExport.h"
#include "Platform/modules/ModuleObject.h"

#include <atomic>
#include <memory>

namespace orvel {

// One export of a movie's time range, on a thread of its own: decodes the
// source's best video and audio streams from the key frame before the start,
// keeps what lies inside the range and encodes it anew through the movie
// writer's tracks into a hidden file beside the destination, which is moved
// into place once it is whole.
class MovieRangeExport final : public MovieExport, public std::enable_shared_from_this<MovieRangeExport> {
public:
    static std::shared_ptr<MovieExport> start(const QString& sourcePath, const QString& destinationPath,
                                              MovieTimeRange range,
                                              std::function<void(const MovieExportResult&)> completion);

    float progress() const override { return m_progress.load(); }
    void cancel() override { m_cancelled = true; }

private:
    MovieRangeExport(QString sourcePath, QString destinationPath, MovieTimeRange range,
                     std::function<void(const MovieExportResult&)> completion);

    void run();
    MovieExportResult execute();
    // Writes the range into the file; false with the error filled in.
    bool transcode(const QString& path, QString& error);

    ModuleObject m_counted;
    const QString m_sourcePath;
    const QString m_destinationPath;
    const MovieTimeRange m_range;
    std::function<void(const MovieExportResult&)> m_completion;
    std::atomic<bool> m_cancelled = false;
    std::atomic<float> m_progress = 0;
};

} // namespace orvel
