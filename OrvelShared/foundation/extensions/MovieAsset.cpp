/*
 * Reads a movie's facts from its file once, on first need, and answers later questions from that
 * result. The getters all go through info() and block the caller during the first read. The load
 * methods do the same work on a shared serial queue and report there whether the value is
 * available, after which the getters answer at once.
 */
#include "OrvelShared/foundation/extensions/MovieAsset.h"

#include "OrvelShared/foundation/extensions/StandardOutput.h"
#include "Platform/dispatch/SerialQueue.h"

namespace orvel {

namespace {

// A load goes on with what its caller does next (a conversion, a
// recognition), which must not start while the exit destroys the program.
SerialQueue& loadingQueue()
{
    // The lambda makes endWithTheApplication() run exactly once, as part of the thread-safe
    // initialization of the static.
    static SerialQueue& queue = []() -> SerialQueue& {
        static SerialQueue loading(QStringLiteral("com.orvel.MovieAssetLoading"), SerialQueue::EndingIdleThread{});
        loading.endWithTheApplication();
        return loading;
    }();
    return queue;
}

} // namespace

std::shared_ptr<MovieAsset> MovieAsset::create(const QUrl& fileURL)
{
    // Ownership by a shared_ptr is required: weak_from_this() in loadValueAsync() would otherwise
    // yield an empty pointer.
    return std::shared_ptr<MovieAsset>(new MovieAsset(fileURL));
}

MovieAsset::MovieAsset(QUrl fileURL) : m_url(std::move(fileURL)) {}

void MovieAsset::loadValueAsync(const QString& key, std::function<void(bool)> completion)
{
    // Holding the asset weakly means a queued load does not keep it alive; if it is gone by its
    // turn, the completion is not called.
    loadingQueue().async([weakAsset = weak_from_this(), key, completion = std::move(completion)] {
        // The strong pointer then keeps the asset alive through the read and the completion, which
        // runs on the loading queue.
        const std::shared_ptr<MovieAsset> asset = weakAsset.lock();
        if (!asset)
            return;
        switch (const KeyStatus status = asset->statusOfValue(key)) {
        case KeyStatus::loaded:
            completion(true);
            break;
        case KeyStatus::failed:
            completion(false);
            break;
        case KeyStatus::unknown:
            printDebugLine(QStringLiteral("STATUS is %1").arg(int(status)));
            break;
        }
    });
}

void MovieAsset::loadTracks(std::function<void(bool)> completion)
{
    loadValueAsync(QStringLiteral("tracks"), std::move(completion));
}

void MovieAsset::loadDuration(std::function<void(bool)> completion)
{
    loadValueAsync(QStringLiteral("duration"), std::move(completion));
}

std::optional<MediaTime> MovieAsset::duration() const
{
    return info() ? info()->duration : std::nullopt;
}

std::optional<MovieTrack> MovieAsset::firstVideoTrack() const
{
    return firstTrack(MovieTrack::MediaType::video);
}

std::optional<MovieTrack> MovieAsset::firstAudioTrack() const
{
    return firstTrack(MovieTrack::MediaType::audio);
}

std::optional<MediaTime> MovieAsset::lastFrameTime() const
{
    const std::optional<MovieTrack> track = firstVideoTrack();
    // The time is taken from the first video track's duration, not from the movie's, which may
    // differ when the audio is longer.
    return track ? track->duration : std::nullopt;
}

std::optional<VideoOrientation> MovieAsset::videoOrientation() const
{
    const std::optional<MovieTrack> track = firstVideoTrack();
    // The qualifier is needed because the member of the same name hides the free function.
    return track ? orvel::videoOrientation(track->preferredTransform) : std::nullopt;
}

std::optional<CaptureVideoOrientation> MovieAsset::avCaptureVideoOrientation() const
{
    return captureVideoOrientation(videoOrientation());
}

const std::optional<MovieInfo>& MovieAsset::info() const
{
    // Threads arriving during the first read wait for it. An absent result is kept as well, so an
    // unreadable file is not tried again by this asset.
    std::call_once(m_readOnce, [this] { m_info = MovieInfo::read(m_url.toLocalFile()); });
    return m_info;
}

std::optional<MovieTrack> MovieAsset::firstTrack(MovieTrack::MediaType type) const
{
    if (!info())
        return std::nullopt;
    for (const MovieTrack& track : info()->tracks) {
        if (track.mediaType == type)
            return track;
    }
    return std::nullopt;
}

MovieAsset::KeyStatus MovieAsset::statusOfValue(const QString& key) const
{
    // A readable movie counts as loaded here even if its track list is empty, whereas "duration"
    // also needs the duration itself to be present.
    if (key == QLatin1String("tracks"))
        return info() ? KeyStatus::loaded : KeyStatus::failed;
    if (key == QLatin1String("duration"))
        return duration() ? KeyStatus::loaded : KeyStatus::failed;
    return KeyStatus::unknown;
}

} // namespace orvel
