/*
 * Watches a control's focus events to remember whether the keyboard brought the focus, and draws a
 * ring when the control asks for it. The filter updates the flag that paint() reads.
 */
#include "OrvelUI/buttons/KeyboardFocusRing.h"

#include <QFocusEvent>
#include <QPainter>
#include <QWidget>

namespace orvel {

namespace {

constexpr qreal kRingWidth = 2;

} // namespace

KeyboardFocusRing::KeyboardFocusRing(QWidget& control, qreal cornerRadius)
    : QObject(&control), m_control(control), m_cornerRadius(cornerRadius)
{
    // The control is also the parent, so this object lives no longer than the control it refers
    // to.
    control.installEventFilter(this);
}

bool KeyboardFocusRing::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_control && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        const auto& focus = static_cast<const QFocusEvent&>(*event);
        const Qt::FocusReason reason = focus.reason();
        // Losing focus clears the flag whatever the reason.
        m_shown = focus.gotFocus()
            && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason);
    }
    return QObject::eventFilter(watched, event);
}

void KeyboardFocusRing::paint() const
{
    if (!m_shown)
        return;
    // The control must call this from its paintEvent(), after ending any painter of its own.
    QPainter painter(&m_control);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(m_control.palette().color(QPalette::Highlight), kRingWidth));
    painter.setBrush(Qt::NoBrush);
    // The stroke is centred on its path, so half its width keeps the ring inside the control.
    const qreal inset = kRingWidth / 2;
    painter.drawRoundedRect(QRectF(m_control.rect()).adjusted(inset, inset, -inset, -inset), m_cornerRadius,
                            m_cornerRadius);
}

} // namespace orvel
