#pragma once

#include <QSizeF>
#include <QString>

#include <optional>

namespace orvel {

// Finds the font size at which a text fills a frame. Sizes are whole points,
// tried from the largest down; a size fits when the text, wrapped to the
// frame's width in the named font (the system font when no installed font has
// the name), is no wider and no taller than the frame.
class FontsLayoutHelper {
public:
    // The largest size from the frame's height down to 1 that fits; 1 when
    // none does.
    static double largestFittingFontSize(const QString& text, const QString& fontName, const QSizeF& frame);

    // A size near the current one that fits: growing tries the current size
    // + 2 down to the current size, so the font grows by at most two points a
    // step; shrinking tries the current size down to 1. Nothing when none fits.
    static std::optional<double> nextFittingFontSize(const QString& text, const QString& fontName,
                                                     const QSizeF& frame, bool increasing, double currentSize);
};

} // namespace orvel
