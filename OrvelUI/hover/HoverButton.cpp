/*
 * Paints the push button first and then, when it is flat, the keyboard focus ring over it, so the
 * button cannot cover the ring.
 */
#include "OrvelUI/hover/HoverButton.h"

#include "OrvelUI/buttons/KeyboardFocusRing.h"

namespace orvel {

namespace {

constexpr qreal kRingRadius = 4;

} // namespace

HoverButton::HoverButton(QWidget* parent)
    : HoverReporting(parent), m_focusRing(new KeyboardFocusRing(*this, kRingRadius))
{
}

void HoverButton::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    if (isFlat())
        m_focusRing->paint();
}

} // namespace orvel
