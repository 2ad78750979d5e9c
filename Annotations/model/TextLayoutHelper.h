#pragma once

#include "Annotations/model/TextAttributes.h"

#include <QFont>
#include <QSizeF>
#include <QString>

namespace orvel {

// Measures text as the canvas sets it, in canvas points: one line per line
// break, and, given a width, wrapped at word boundaries (or inside a word
// that alone is wider). Every measurement goes through the same layout, so
// what the canvas sizes a box for is what it draws in it. Keeps no state and
// builds its own layout for each call, so it may run on any thread while the
// application object exists.
class TextLayoutHelper {
public:
    // The inset of a text's lines from either side of its box.
    static constexpr qreal lineFragmentPadding = 5;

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
