#include "Annotations/canvas/text/FontsLayoutHelper.h"

#include "Annotations/model/TextLayoutHelper.h"
#include "Annotations/model/TextParams.h"

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

bool fits(const QString& text, const QString& fontName, const QSizeF& frame, double size)
{
    TextParams style;
    style.fontName = fontName;
    style.fontSize = size;
    const QSizeF used = TextLayoutHelper::wrappedSize(text, style.attributes().font, frame.width());
    return used.width() <= frame.width() && used.height() <= frame.height();
}

// The first whole size from `largest` down to `smallest` at which the text
// fits. Sizes outside those a font can take are not tried: they would all be
// measured at the nearest size it can.
std::optional<double> firstFitting(const QString& text, const QString& fontName, const QSizeF& frame, double largest,
                                   double smallest)
{
    if (!std::isfinite(largest) || !std::isfinite(smallest))
        return std::nullopt;
    const double lowest = std::max(smallest, TextParams::minimumFontSize);
    for (double size = std::min(largest, TextParams::maximumFontSize); size >= lowest; --size) {
        if (fits(text, fontName, frame, size))
            return size;
    }
    return std::nullopt;
}

} // namespace

double FontsLayoutHelper::largestFittingFontSize(const QString& text, const QString& fontName, const QSizeF& frame)
{
    return firstFitting(text, fontName, frame, std::trunc(frame.height()), TextParams::minimumFontSize)
        .value_or(TextParams::minimumFontSize);
}

std::optional<double> FontsLayoutHelper::nextFittingFontSize(const QString& text, const QString& fontName,
                                                             const QSizeF& frame, bool increasing, double currentSize)
{
    const double current = std::trunc(currentSize);
    if (increasing)
        return firstFitting(text, fontName, frame, std::trunc(currentSize + 2), current);
    return firstFitting(text, fontName, frame, current, TextParams::minimumFontSize);
}

} // namespace orvel
