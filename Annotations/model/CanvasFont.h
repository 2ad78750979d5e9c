#pragma once

#include <QFont>

class QRawFont;

namespace orvel {

// Text on the canvas is sized in canvas points: a font of size 30 has an em
// of 30 canvas units, whatever resolution the screen reports. Qt turns point
// sizes into pixels at the screen's resolution; this sizes the font for it.

// The font at the size in canvas points, for text laid out without a device
// (QFontMetricsF, QTextLayout). A character the font lacks comes first from
// the desktop's colour emoji font, when it has one, so that an emoji is drawn
// in its colours rather than as another font's one-colour outline.
QFont canvasFont(QFont font, qreal size);

// Whether the font keeps its glyphs as colour pictures instead of outlines
// (colour emoji fonts): such glyphs have no outline to fill, stroke or widen,
// and asking the font for one leaves its glyphs unusable for the rest of the
// run, so they are only ever drawn as they are.
bool keepsGlyphsAsPictures(const QRawFont& font);

} // namespace orvel
