#pragma once

class QColor;

namespace orvel {

// The least contrast at which text of ordinary size reads comfortably.
inline constexpr double minimumTextContrast = 4.5;

// How bright an sRGB colour is to the eye, from 0 (black) to 1 (white), by the
// accessibility guidelines' weighting of the linearised components. Alpha is
// ignored: blend a translucent colour onto its background first.
double relativeLuminance(const QColor& colour);

// The contrast of two colours, from 1 (the same brightness) to 21 (black and
// white); the order does not matter.
double contrastRatio(const QColor& first, const QColor& second);

// The colour itself where it reads on the background; else the same hue made
// lighter on a dark background, or darker on a light one, just until it
// reads. A theme's dark palette that keeps the default dark-blue links is
// the case in point.
QColor readableTextColour(const QColor& colour, const QColor& background);

} // namespace orvel
