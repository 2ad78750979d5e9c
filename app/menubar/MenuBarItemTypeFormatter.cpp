/*
 * Chooses the badge text by the kind the helper service finds for the file: a GIF's text is
 * returned at once, a screencast returns nothing and has its length delivered through the
 * completion, and for other kinds the completion is never called.
 */
#include "app/menubar/MenuBarItemTypeFormatter.h"

#include "OrvelShared/foundation/concurrency/TimerFormatter.h"
#include "OrvelShared/foundation/extensions/MovieAsset.h"
#include "Platform/dispatch/MainQueue.h"

#include <cmath>

namespace orvel {

MenuBarItemTypeFormatter::MenuBarItemTypeFormatter() = default;

std::optional<QString> MenuBarItemTypeFormatter::itemDescriptionText(const QUrl& fileURL, Completion completion) const
{
    const std::optional<CaptureModeType> kind = m_screenCaptureHelperService->captureType(fileURL);
    if (kind == CaptureModeType::gif)
        return QStringLiteral("GIF");
    if (kind != CaptureModeType::screencast)
        return std::nullopt;

    std::shared_ptr<MovieAsset> asset = MovieAsset::create(fileURL);
    // The callback holds the asset itself, which keeps it alive until the load reports back.
    asset->loadDuration([asset, fileURL, completion = std::move(completion),
                         formatter = std::weak_ptr(m_lifetime)](bool loaded) {
        const std::optional<MediaTime> duration = loaded ? asset->duration() : std::nullopt;
        if (!duration || formatter.expired())
            return;
        const double seconds = duration->seconds();
        // Rounded to the nearest second, so 4.6 counts as 5. A length that isn't finite still
        // reaches the completion, as an empty text.
        const QString text = std::isfinite(seconds) ? TimerFormatter::formattedTimeString(int(std::lround(seconds)))
                                                    : QString();
        // The formatter may go while this waits in the queue, so it is checked again just before
        // the call.
        MainQueue::async([formatter, completion, fileURL, text] {
            if (!formatter.expired())
                completion(fileURL, text);
        });
    });
    return std::nullopt;
}

} // namespace orvel
