#pragma once

#include "Annotations/model/Text.h"
#include "Annotations/render/selection/Border.h"

namespace orvel {

// The grey outline around a selected text's selection box, id "<text id>_10".
class TextBordersCreator {
public:
    static Border border(const Text& text);
};

} // namespace orvel
