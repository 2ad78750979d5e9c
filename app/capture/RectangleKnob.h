#pragma once

#include <QWidget>

namespace orvel {

// A small white square on a corner of the selection; pressing it starts a
// resize, which the selection view handles (the knob passes its mouse
// events on). Shows the crosshair while the pointer is over it.
class RectangleKnob final : public QWidget {
    Q_OBJECT

public:
    // The corner: 0 bottom left, 1 bottom right, 2 top right, 3 top left.
    RectangleKnob(int positionIndex, const QSize& size, QWidget* parent);

    int positionIndex() const { return m_positionIndex; }

private:
    const int m_positionIndex;
};

} // namespace orvel
