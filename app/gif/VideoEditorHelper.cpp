/*
 * Works out how large the editor window's movie area should be, without opening the window. The
 * screen's metrics come from a callable given at construction, so the sizing doesn't depend on a
 * real pointer or display. The movie's size in pixels is read from the file, turned into points
 * and then reduced step by step to the allowed part of the screen. A missing screen or picture is
 * logged and gives no size.
 */
#include "app/gif/VideoEditorHelper.h"

#include "OrvelShared/foundation/extensions/MovieDecoding.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace orvel {

namespace {

constexpr qreal kMaximumWidthPart = 0.7;
constexpr qreal kMaximumHeightPart = 0.8;

std::optional<QSize> pictureSize(const QUrl& videoFileURL)
{
    const std::optional<MovieInfo> info = MovieDecoding::readInfo(videoFileURL.toLocalFile());
    if (!info)
        return std::nullopt;
    // Takes the first video track that has a size, so sound tracks and empty video tracks don't
    // decide the window.
    const auto track = std::find_if(info->tracks.begin(), info->tracks.end(), [](const MovieTrack& candidate) {
        return candidate.mediaType == MovieTrack::MediaType::video && !candidate.naturalSize.isEmpty();
    });
    if (track == info->tracks.end())
        return std::nullopt;
    return track->displayedSize();
}

} // namespace

VideoEditorHelper::VideoEditorHelper(ScreenUnderPointer screenUnderPointer)
    : m_screenUnderPointer(std::move(screenUnderPointer))
{
}

std::optional<ScreenMetrics> VideoEditorHelper::currentScreen()
{
    const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        return std::nullopt;
    return ScreenshotHelper::metrics(*screen);
}

std::optional<QSizeF> VideoEditorHelper::editorWindowSize(const QUrl& videoFileURL) const
{
    const std::optional<ScreenMetrics> screen = m_screenUnderPointer();
    if (!screen || screen->size.isEmpty()) {
        m_logService->info(QStringLiteral("Can't get current screen to calculate video editor size"), false, {});
        return std::nullopt;
    }
    const std::optional<QSize> picture = pictureSize(videoFileURL);
    if (!picture) {
        m_logService->info(QStringLiteral("Can't obtain video asset to calculate video editor size"), false, {});
        return std::nullopt;
    }
    QSizeF size = QSizeF(*picture) / screen->devicePixelRatio;
    const qreal maximumWidth = kMaximumWidthPart * screen->size.width();
    const qreal maximumHeight = kMaximumHeightPart * screen->size.height();
    // A 2880x1800 picture at pixel ratio 2 is 1440x900 points. On a 1440x900 screen the width
    // limit is 1008, so it becomes 1008x630, already under the height limit of 720.
    if (size.width() > maximumWidth)
        size /= size.width() / maximumWidth;
    if (size.height() > maximumHeight)
        size /= size.height() / maximumHeight;
    return size;
}

} // namespace orvel
