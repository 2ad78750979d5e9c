#pragma once

#include "Annotations/model/TextAttributes.h"

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

namespace orvel {

// Measures text as the canvas sets it, in canvas points: one line per line
// break, and, given a width, wrapped at word boundaries (or inside a word
// that alone is wider). Every measurement goes through the same layout, so
// what the canvas sizes a box for is what it draws in it. The main thread
// keeps its last few layouts to measure and draw the same text again; other
// threads build their own for each call. It may run on any thread while the
// application object exists.
class TextLayoutHelper {
public:
    // The inset of a text's lines from either side of its box.
    static constexpr qreal lineFragmentPadding = 5;

    // One laid-out line: its characters, the top left of its line box, and
    // its ascent, width without wrapping room and height.
    struct Line {
        QString text;
        QPointF topLeft;
        qreal ascent = 0;
        qreal naturalWidth = 0;
        qreal height = 0;
    };

    // The lines of the text in the font (its point size taken as canvas
    // points), one per line break, and wrapped at `lineWidth` when one is given.
    static std::vector<Line> lines(const QString& text, const QFont& font, std::optional<qreal> lineWidth);

    // The glyphs of those lines, each from whichever font has it, placed on
    // their baselines from the top left of the first line box.
    static QList<QGlyphRun> glyphRuns(const QString& text, const QFont& font, std::optional<qreal> lineWidth);

    // Where a text in a box `boxWidth` wide wraps, as its box was sized: not
    // at all while it fits unwrapped, else inside the padding on either side.
    static std::optional<qreal> lineWidth(const QString& text, const TextAttributes& attributes, qreal boxWidth);

    // The width and height the text takes unwrapped. With
    // `measureLetterWhenBlank` set, an empty text or one of only whitespace
    // and line breaks is measured as the single letter "a"; otherwise the
    // text is measured as it is.
    static QSizeF textFrame(const QString& text, const TextAttributes& attributes, bool measureLetterWhenBlank);

    // The width and height the text takes in the font (its point size taken
    // as canvas points) when no line may be wider than `width`.
    static QSizeF wrappedSize(const QString& text, const QFont& font, qreal width);

    // The height the text takes in a box `width` wide whose lines are inset
    // by the padding on either side.
    static qreal textHeight(const QString& text, const TextAttributes& attributes, qreal width);

    // The height a box `width` wide is given for the text: textHeight rounded
    // up to a whole point.
    static qreal fittingHeight(const QString& text, const TextAttributes& attributes, qreal width);
};

} // namespace orvel
