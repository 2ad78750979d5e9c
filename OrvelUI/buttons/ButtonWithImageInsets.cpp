/*
 * Paints a push button in two layers: an optional rounded background over the whole widget, then
 * the style's own button inside an inset rectangle. The setters store a value and schedule a
 * repaint.
 */
#include "OrvelUI/buttons/ButtonWithImageInsets.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace orvel {

ButtonWithImageInsets::ButtonWithImageInsets(qreal dx, qreal dy, QWidget* parent)
    : QPushButton(parent)
    , m_dx(dx)
    , m_dy(dy)
{
}

QRect ButtonWithImageInsets::contentRect() const
{
    // A 40 by 40 button with insets of 8 gets a 24 by 24 rectangle at (8, 8).
    return QRectF(rect()).adjusted(m_dx, m_dy, -m_dx, -m_dy).toRect();
}

void ButtonWithImageInsets::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

void ButtonWithImageInsets::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    update();
}

void ButtonWithImageInsets::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    if (m_backgroundColor.isValid() && m_backgroundColor.alpha() > 0) {
        // Saving and restoring keeps the pen, brush and antialiasing out of the style's drawing
        // below.
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_backgroundColor);
        painter.drawRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
        painter.restore();
    }

    QStyleOptionButton option;
    initStyleOption(&option);
    option.rect = contentRect();
    // An icon of 32 by 32 shrinks to 24 by 24 in such a rectangle; one that fits is not enlarged.
    if (option.iconSize.width() > option.rect.width() || option.iconSize.height() > option.rect.height())
        option.iconSize = option.iconSize.scaled(option.rect.size(), Qt::KeepAspectRatio);
    painter.drawControl(QStyle::CE_PushButton, option);
}

} // namespace orvel
