#pragma once

#include "Annotations/render/layers/TextLayer.h"

namespace orvel {

// The text layer of a number badge: its line of text drawn vertically centred
// in its frame.
class NumberTextLayer : public TextLayer {
public:
    // How far down the text is moved in a frame of this height.
    static qreal verticalOffset(qreal height, qreal fontSize);

protected:
    void drawContents(QPainter& painter) const override;
    QRectF contentBounds() const override;
};

} // namespace orvel
