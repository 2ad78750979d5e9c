#pragma once

#include "OrvelShared/foundation/extensions/MediaTime.h"
#include "OrvelShared/foundation/extensions/MovieInfo.h"
#include "OrvelShared/foundation/extensions/VideoOrientation.h"

#include <QUrl>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace orvel {

// A movie file whose container facts (duration, tracks) are read once, on the
// first question, either at once by the blocking accessors or in the
// background by loadValueAsync().
class MovieAsset : public std::enable_shared_from_this<MovieAsset> {
public:
    // The state of one key after a load; the numbers are those printed.
    enum class KeyStatus { unknown = 0, loaded = 2, failed = 3 };

    static std::shared_ptr<MovieAsset> create(const QUrl& fileURL);

    const QUrl& url() const { return m_url; }

    // Loads the key ("tracks" or "duration") off the calling thread and
    // reports whether it loaded, on that background thread. The load holds the
    // asset weakly: once the asset is gone nothing is reported. A key the asset
    // does not know is reported by a printed "STATUS is" line only.
    void loadValueAsync(const QString& key, std::function<void(bool)> completion);
    void loadTracks(std::function<void(bool)> completion);
    void loadDuration(std::function<void(bool)> completion);

    // These block on the file when it was not read yet.
    std::optional<MediaTime> duration() const;
    std::optional<MovieTrack> firstVideoTrack() const;
    std::optional<MovieTrack> firstAudioTrack() const;
    static MediaTime firstFrameTime() { return MediaTime{0, 1}; }
    // The length of the first video track's time range.
    std::optional<MediaTime> lastFrameTime() const;
    std::optional<VideoOrientation> videoOrientation() const;
    std::optional<CaptureVideoOrientation> avCaptureVideoOrientation() const;

private:
    explicit MovieAsset(QUrl fileURL);

    const std::optional<MovieInfo>& info() const;
    std::optional<MovieTrack> firstTrack(MovieTrack::MediaType type) const;
    KeyStatus statusOfValue(const QString& key) const;

    const QUrl m_url;
    mutable std::once_flag m_readOnce;
    mutable std::optional<MovieInfo> m_info;
};

} // namespace orvel
