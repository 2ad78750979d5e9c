#pragma once

#include <QSizeF>

#include <optional>

class QScreen;

namespace orvel {

// Dots per inch along each axis.
struct ImageDPI {
    qreal width = 0;
    qreal height = 0;

    bool operator==(const ImageDPI&) const = default;
};

// What a screen says about its pixels.
struct ScreenMetrics {
    // Pixels per inch of the device: the desktop's logical resolution times
    // the device pixel ratio; none when the screen reports none.
    std::optional<QSizeF> resolution;
    // The screen's size in logical pixels (points).
    QSizeF size;
    // The physical size in millimetres; empty when unknown.
    QSizeF physicalSize;
    qreal devicePixelRatio = 1;
};

// The resolution of a screen, for tagging image files and for sizing
// editor windows.
class ScreenshotHelper {
public:
    static ScreenMetrics metrics(const QScreen& screen);

    // Points per inch measured on the display; 72 per point of the device
    // pixel ratio when the display's size is unknown.
    static ImageDPI physicalDPI(const ScreenMetrics& screen);
    // The device's resolution, else physicalDPI().
    static ImageDPI dpi(const ScreenMetrics& screen);
    // As dpi(), divided by the divisor when it is 2 or more, as the pixels of
    // a capture reduced by it are.
    static ImageDPI dpi(const ScreenMetrics& screen, int divisor);

    ImageDPI dpi(const QScreen& screen) const { return dpi(metrics(screen)); }
    ImageDPI dpi(const QScreen& screen, int divisor) const { return dpi(metrics(screen), divisor); }
};

} // namespace orvel
