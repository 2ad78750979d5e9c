#pragma once

#include "Annotations/model/Text.h"

#include <QPainterPath>

namespace orvel {

// Where a click picks a text: anywhere in its selection box, between the
// letters too.
class TextSelectionPathCreator {
public:
    static QPainterPath selectionPath(const Text& text);
};

} // namespace orvel
