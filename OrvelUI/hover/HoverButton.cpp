#include "OrvelUI/hover/HoverButton.h"

#include <QPainter>
#include <QFocusEvent>

namespace orvel {

namespace {

constexpr qreal kRingWidth = 2;
constexpr qreal kRingRadius = 4;

} // namespace

HoverButton::HoverButton(QWidget* parent)
    : HoverReporting(parent)
{
}

void HoverButton::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    if (!isFlat() || !m_focusedByKeyboard)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::Highlight), kRingWidth));
    painter.setBrush(Qt::NoBrush);
    const qreal inset = kRingWidth / 2;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), kRingRadius, kRingRadius);
}

// The keyboard's focus only: a click that focuses the button rings nothing.
void HoverButton::focusInEvent(QFocusEvent* event)
{
    const Qt::FocusReason reason = event->reason();
    m_focusedByKeyboard =
        reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
    QPushButton::focusInEvent(event);
}

void HoverButton::focusOutEvent(QFocusEvent* event)
{
    m_focusedByKeyboard = false;
    QPushButton::focusOutEvent(event);
}

} // namespace orvel
