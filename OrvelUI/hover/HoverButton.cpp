#include "OrvelUI/hover/HoverButton.h"

#include <QFocusEvent>

namespace orvel {

HoverButton::HoverButton(QWidget* parent)
    : HoverReporting(parent)
{
}

void HoverButton::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    if (isFlat())
        m_focusRing.paint(*this);
}

void HoverButton::focusInEvent(QFocusEvent* event)
{
    m_focusRing.focusChanged(*event);
    QPushButton::focusInEvent(event);
}

void HoverButton::focusOutEvent(QFocusEvent* event)
{
    m_focusRing.focusChanged(*event);
    QPushButton::focusOutEvent(event);
}

} // namespace orvel
