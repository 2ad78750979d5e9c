#pragma once

#include "OrvelShared/foundation/extensions/MediaTime.h"

#include <QSize>
#include <QString>
#include <QTransform>

#include <optional>
#include <vector>

namespace orvel {

// One track of a movie file as its container describes it.
struct MovieTrack {
    enum class MediaType { video, audio, other };

    int trackID = 0;
    MediaType mediaType = MediaType::other;
    // The length of the track's time range; absent when the container gives none.
    std::optional<MediaTime> duration;
    // How the picture is to be turned for display; the identity for other tracks.
    QTransform preferredTransform;
    // The picture's size as stored, before the preferred transform; empty for
    // other tracks.
    QSize naturalSize;

    // The picture's size as shown: the natural size turned by the preferred
    // transform, so a movie filmed upright on a phone is taller than wide.
    QSize displayedSize() const;
};

// What a movie file's container tells about it.
struct MovieInfo {
    std::optional<MediaTime> duration;
    std::vector<MovieTrack> tracks;

    // Reads the container header of the file; absent when it is no movie that
    // FFmpeg can open.
    static std::optional<MovieInfo> read(const QString& filePath);
};

} // namespace orvel
