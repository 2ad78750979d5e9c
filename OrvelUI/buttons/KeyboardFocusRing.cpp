#include "OrvelUI/buttons/KeyboardFocusRing.h"

#include <QFocusEvent>
#include <QPainter>
#include <QWidget>

namespace orvel {

namespace {

constexpr qreal kRingWidth = 2;

} // namespace

void KeyboardFocusRing::focusChanged(const QFocusEvent& event)
{
    const Qt::FocusReason reason = event.reason();
    m_shown = event.gotFocus()
        && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason);
}

void KeyboardFocusRing::paint(QWidget& control) const
{
    if (!m_shown)
        return;
    QPainter painter(&control);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(control.palette().color(QPalette::Highlight), kRingWidth));
    painter.setBrush(Qt::NoBrush);
    const qreal inset = kRingWidth / 2;
    painter.drawRoundedRect(QRectF(control.rect()).adjusted(inset, inset, -inset, -inset), m_cornerRadius,
                            m_cornerRadius);
}

} // namespace orvel
