/*
 * Reads a QScreen once into plain numbers, then works out dots per inch from those alone. The
 * reported resolution comes first, the measured physical size second, and 72 dots per point last.
 */
#include "app/core/utilities/ScreenshotHelper.h"

#include <QScreen>

namespace orvel {

namespace {

constexpr qreal millimetresPerInch = 25.4;
constexpr qreal pointsPerInch = 72;

} // namespace

ScreenMetrics ScreenshotHelper::metrics(const QScreen& screen)
{
    const qreal ratio = screen.devicePixelRatio();
    const QSizeF logical(screen.logicalDotsPerInchX(), screen.logicalDotsPerInchY());
    // Both axes must be positive, or neither is used. 96 logical dots at a ratio of 2 give 192.
    const std::optional<QSizeF> resolution
        = logical.width() > 0 && logical.height() > 0 ? std::optional(logical * ratio) : std::nullopt;
    return {resolution, QSizeF(screen.size()), screen.physicalSize(), ratio};
}

ImageDPI ScreenshotHelper::physicalDPI(const ScreenMetrics& screen)
{
    if (screen.physicalSize.width() <= 0 || screen.physicalSize.height() <= 0)
        return {screen.devicePixelRatio * pointsPerInch, screen.devicePixelRatio * pointsPerInch};
    // 1920 points across 508 mm give 1920 × 25.4 / 508 = 96.
    return {screen.size.width() * millimetresPerInch / screen.physicalSize.width(),
            screen.size.height() * millimetresPerInch / screen.physicalSize.height()};
}

ImageDPI ScreenshotHelper::dpi(const ScreenMetrics& screen)
{
    if (!screen.resolution)
        return physicalDPI(screen);
    return {screen.resolution->width(), screen.resolution->height()};
}

ImageDPI ScreenshotHelper::dpi(const ScreenMetrics& screen, int divisor)
{
    const ImageDPI full = dpi(screen);
    // Also keeps zero and negative divisors out of the division below.
    if (divisor < 2)
        return full;
    return {full.width / divisor, full.height / divisor};
}

} // namespace orvel
