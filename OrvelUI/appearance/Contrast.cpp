/*
 * Measures the contrast between colours and shifts a text colour's lightness until it reads on its
 * background. Luminance feeds the contrast ratio, which the search evaluates for each candidate.
 * The functions keep no state.
 */
#include "OrvelUI/appearance/Contrast.h"

#include <QColor>

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

// Undoes the sRGB transfer curve, which is a straight line near black and a power curve above it.
double linearised(double component)
{
    return component <= 0.04045 ? component / 12.92 : std::pow((component + 0.055) / 1.055, 2.4);
}

} // namespace

double relativeLuminance(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * linearised(rgb.redF()) + 0.7152 * linearised(rgb.greenF()) + 0.0722 * linearised(rgb.blueF());
}

double contrastRatio(const QColor& first, const QColor& second)
{
    const double firstLuminance = relativeLuminance(first);
    const double secondLuminance = relativeLuminance(second);
    // The 0.05 keeps the divisor above zero: white on black gives 1.05 / 0.05 = 21.
    return (std::max(firstLuminance, secondLuminance) + 0.05) / (std::min(firstLuminance, secondLuminance) + 0.05);
}

QColor readableTextColour(const QColor& colour, const QColor& background)
{
    if (contrastRatio(colour, background) >= minimumTextContrast)
        return colour;
    // Near 0.18 white and black contrast about equally: 1.05 / 0.23 is 4.57 and 0.23 / 0.05 is
    // 4.6, both above the minimum.
    const bool darkBackground = relativeLuminance(background) < 0.18;
    const QColor hsl = colour.toHsl();
    // White or black ends the walk: one of them reads on any background.
    for (int step = 1; step <= 100; ++step) {
        // From lightness 0.4, step 50 gives 0.7 on a dark background and 0.2 on a light one.
        const double lightness = darkBackground ? hsl.lightnessF() + (1.0 - hsl.lightnessF()) * step / 100.0
                                                : hsl.lightnessF() * (100 - step) / 100.0;
        const QColor candidate = QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), lightness, hsl.alphaF());
        if (contrastRatio(candidate, background) >= minimumTextContrast)
            return candidate.toRgb();
    }
    return darkBackground ? QColor(Qt::white) : QColor(Qt::black);
}

} // namespace orvel
