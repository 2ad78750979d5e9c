#pragma once

#include "app/recording/RecordingError.h"

#include "Platform/core/Result.h"

#include <QRect>
#include <QScreen>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace orvel {

// A monitor that can be recorded.
struct ShareableDisplay {
    std::uint32_t displayId = 0;
    QString name;        // the output's name, as the display server gives it
    QRect nativeGeometry; // device pixels of the virtual desktop
    qreal devicePixelRatio = 1; // device pixels per point; fractional on a scaled desktop

    // The whole device pixels per point, by which a movie's quality counts
    // its pixels as a screenshot's size does.
    int scale() const;

    bool operator==(const ShareableDisplay&) const = default;
};

// The monitors a recorder may record, and which of them shows a screen.
class ShareableContent {
public:
    virtual ~ShareableContent() = default;

    virtual std::vector<ShareableDisplay> displays() const = 0;
    // None for a null screen or one that is no longer attached.
    virtual std::optional<std::uint32_t> displayId(const QScreen* screen) const = 0;
};

// The monitors as Qt lists them, numbered from 1 in Qt's order. Main thread.
class ScreenListContent final : public ShareableContent {
public:
    std::vector<ShareableDisplay> displays() const override;
    std::optional<std::uint32_t> displayId(const QScreen* screen) const override;
};

// The recorded screen's display id; "Can't get screen id" without one.
Result<std::uint32_t, RecordingError> displayIdOf(const ShareableContent& content, const QScreen* screen);
// The display of the id; "Can't find display with ID <id> in sharable content" when none has it.
Result<ShareableDisplay, RecordingError> shareableDisplay(const ShareableContent& content, std::uint32_t displayId);

// What a recording reads of a display.
struct RecordedArea {
    ShareableDisplay display;
    QRect nativeRect; // device pixels of the virtual desktop

    // The pixels of a frame of the area that show a rectangle of the screen
    // (points with the top-left origin, relative to the screen), found as
    // the area's own are.
    QRect framePixels(const QRectF& topLeftRectangle) const;
};

// The screen's display and the rectangle on it: a rectangle in points with the
// top-left origin, relative to the screen, whose edges go to the nearest
// device pixels of the display (ScreenScaling), as a screenshot's do, so that
// a recording reads exactly the pixels the screenshot of the same selection
// holds. Fails as displayIdOf and shareableDisplay do.
Result<RecordedArea, RecordingError> recordedArea(const ShareableContent& content, const QScreen* screen,
    const QRectF& topLeftRectangle);

} // namespace orvel
