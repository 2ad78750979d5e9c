#pragma once

#include "Annotations/model/TextAttributes.h"

#include <QSizeF>
#include <QString>

namespace orvel {

// Measures text as the canvas sets it: unwrapped, one line per line break,
// in the font of the attributes. Keeps no state and builds its own layout for
// each call, so it may run on any thread while the application object exists.
class TextLayoutHelper {
public:
    // The width and height the text takes. With `measureLetterWhenBlank` set,
    // an empty text or one of only whitespace and line breaks is measured as
    // the single letter "a"; otherwise the text is measured as it is.
    static QSizeF textFrame(const QString& text, const TextAttributes& attributes, bool measureLetterWhenBlank);
};

} // namespace orvel
