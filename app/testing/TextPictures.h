#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QStringList>

namespace orvel::testing {

// Pictures of text for the text recognizer: lines of black DejaVu Sans on
// white, large enough to read without doubt.

// Line i starts at x = pixelSize with its baseline at y = 2 * pixelSize * (i + 1).
QImage renderedText(const QStringList& lines, int pixelSize = 36, int width = 900);

// Where the ink of each line of renderedText's picture lies.
QList<QRect> renderedTextLineAreas(const QStringList& lines, int pixelSize = 36);

} // namespace orvel::testing
