/*
 * Reads a recording's length from the movie anew on each call, and its thumbnail's size once a
 * thumbnail URL is set.
 */
#include "OrvelShared/foundation/captures/Screencast.h"

#include "OrvelShared/foundation/extensions/MovieAsset.h"

#include <cmath>
#include <limits>

namespace orvel {

int Screencast::durationSeconds() const
{
    const std::optional<MediaTime> duration = MovieAsset::create(m_fileURL)->duration();
    if (!duration)
        return 0;
    const double seconds = std::trunc(duration->seconds());
    // Checked before the cast, since converting NaN, infinity or a value beyond int is undefined
    // behaviour; a zero timescale gives such a value.
    if (!std::isfinite(seconds) || seconds < 0 || seconds > std::numeric_limits<int>::max())
        return 0;
    return int(seconds);
}

std::optional<qint64> Screencast::thumbnailFileSize() const
{
    return m_thumbnailFileURL ? fileSizeAt(*m_thumbnailFileURL) : std::nullopt;
}

QString Screencast::modelName() const
{
    return QStringLiteral("Screencast");
}

} // namespace orvel
