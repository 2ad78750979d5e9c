/*
 * Paints itself white through its palette, which a child widget shows only with autoFillBackground
 * on, and stores its corner index.
 */
#include "app/capture/RectangleKnob.h"

namespace orvel {

RectangleKnob::RectangleKnob(int positionIndex, const QSize& size, QWidget* parent)
    : QWidget(parent)
    , m_positionIndex(positionIndex)
{
    resize(size);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    setCursor(Qt::CrossCursor);
}

} // namespace orvel
