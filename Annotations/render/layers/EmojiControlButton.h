#pragma once

#include "Annotations/render/layers/ControlButton.h"

namespace orvel {

// The button that opens a text's emoji picker: a smiling face.
class EmojiControlButton : public ControlButton {
protected:
    void drawContents(QPainter& painter) const override;
};

} // namespace orvel
