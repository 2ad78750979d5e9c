/*
 * Turns a screen and a selection in points into the display and the device pixels a recording
 * reads. recordedArea looks up the id, then the display of that id, and passes on the first
 * failure of the two. nativeRectOn does the conversion for both recordedArea and framePixels, so
 * the two round alike. No state is kept: the screen list is read again by each call, so an id
 * means the same monitor only while Qt's order stays the same.
 */
#include "app/recording/ShareableContent.h"

#include "Platform/display/ScreenCoordinates.h"
#include "Platform/display/ScreenScaling.h"

#include <QGuiApplication>

#include <algorithm>
#include <cmath>

namespace orvel {

std::vector<ShareableDisplay> ScreenListContent::displays() const
{
    std::vector<ShareableDisplay> displays;
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (qsizetype index = 0; index < screens.size(); ++index) {
        const QScreen& screen = *screens[index];
        // The id is the place in the list plus one, and displayId must count the same way, or a
        // recording would read another monitor.
        displays.push_back({std::uint32_t(index + 1), screen.name(),
            ScreenCoordinates::toNative(screen.geometry(), screen), screen.devicePixelRatio()});
    }
    return displays;
}

namespace {

// A rectangle of the display's screen (points, relative to the screen) in
// the display's device pixels.
QRect nativeRectOn(const ShareableDisplay& display, const QRectF& topLeftRectangle)
{
    // The scaling's origin is zero because the rectangle is relative to its screen; the display's
    // corner is added after scaling. At a ratio of 1.5 on a display at (1920, 0), the point (10,
    // 10) becomes (15, 15) and then (1935, 15).
    return ScreenScaling{QPoint(), display.devicePixelRatio}.toNative(topLeftRectangle)
        .translated(display.nativeGeometry.topLeft());
}

} // namespace

int ShareableDisplay::scale() const
{
    // A ratio of 1.75 counts as 1 and 2.5 as 2; one below 1 still gives 1, never 0.
    return std::max(1, int(std::floor(devicePixelRatio)));
}

QRect RecordedArea::framePixels(const QRectF& topLeftRectangle) const
{
    // Both rectangles lie on the virtual desktop, so taking off the area's corner leaves frame
    // coordinates. Nothing is clipped: a rectangle that starts left of the area gets a negative x.
    return nativeRectOn(display, topLeftRectangle).translated(-nativeRect.topLeft());
}

std::optional<std::uint32_t> ScreenListContent::displayId(const QScreen* screen) const
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    const auto found = std::find(screens.begin(), screens.end(), screen);
    // The pointer is only compared with the list, not read, so a screen no longer attached ends
    // here too.
    if (!screen || found == screens.end())
        return std::nullopt;
    return std::uint32_t(found - screens.begin() + 1);
}

Result<std::uint32_t, RecordingError> displayIdOf(const ShareableContent& content, const QScreen* screen)
{
    const std::optional<std::uint32_t> id = content.displayId(screen);
    if (!id)
        return Result<std::uint32_t, RecordingError>::failure(RecordingError::cantGetScreenId());
    return Result<std::uint32_t, RecordingError>::success(*id);
}

Result<ShareableDisplay, RecordingError> shareableDisplay(const ShareableContent& content, std::uint32_t displayId)
{
    const std::vector<ShareableDisplay> displays = content.displays();
    const auto found = std::find_if(displays.begin(), displays.end(),
        [displayId](const ShareableDisplay& display) { return display.displayId == displayId; });
    if (found == displays.end())
        return Result<ShareableDisplay, RecordingError>::failure(RecordingError::displayNotShareable(displayId));
    return Result<ShareableDisplay, RecordingError>::success(*found);
}

Result<RecordedArea, RecordingError> recordedArea(const ShareableContent& content, const QScreen* screen,
    const QRectF& topLeftRectangle)
{
    using Area = Result<RecordedArea, RecordingError>;
    const Result<std::uint32_t, RecordingError> id = displayIdOf(content, screen);
    if (id.isFailure())
        return Area::failure(id.error());
    const Result<ShareableDisplay, RecordingError> display = shareableDisplay(content, id.value());
    if (display.isFailure())
        return Area::failure(display.error());
    return Area::success({display.value(), nativeRectOn(display.value(), topLeftRectangle)});
}

} // namespace orvel
