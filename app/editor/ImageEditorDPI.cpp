/*
 * Recovers whole dots per inch from the dots per metre a QImage carries, and reports none unless
 * both axes yield one.
 */
#include "app/editor/ImageEditorDPI.h"

#include <QImage>

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

constexpr qreal metresPerInch = 0.0254;
constexpr qreal wholeTolerance = 0.05;

} // namespace

std::optional<int> ImageDPIHelper::dotsPerInch(quint32 dotsPerMetre)
{
    // 2835 per metre is 72.009 and becomes 72; 2850 is 72.39 and is refused.
    const qreal inches = dotsPerMetre * metresPerInch;
    const qreal whole = std::round(inches);
    if (whole < 1 || std::abs(inches - whole) > wholeTolerance)
        return std::nullopt;
    return static_cast<int>(whole);
}

std::optional<ImageDPI> ImageDPIHelper::dpi(const QImage& image) const
{
    // A fresh image supplies Qt's default for comparison; only a match on both axes counts as
    // untagged.
    const QImage untagged(1, 1, QImage::Format_ARGB32);
    if (image.isNull()
        || (image.dotsPerMeterX() == untagged.dotsPerMeterX() && image.dotsPerMeterY() == untagged.dotsPerMeterY()))
        return std::nullopt;
    // Negative values become 0, which dotsPerInch() refuses.
    const std::optional<int> horizontal = dotsPerInch(quint32(std::max(0, image.dotsPerMeterX())));
    const std::optional<int> vertical = dotsPerInch(quint32(std::max(0, image.dotsPerMeterY())));
    if (!horizontal || !vertical)
        return std::nullopt;
    return ImageDPI{qreal(*horizontal), qreal(*vertical)};
}

} // namespace orvel
