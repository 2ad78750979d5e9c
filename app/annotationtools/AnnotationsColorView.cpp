/*
 * Draws a round colour swatch and repaints it whenever its colour or its selected state is set;
 * clicks are left to QAbstractButton.
 */
#include "app/annotationtools/AnnotationsColorView.h"

#include <QPainter>

namespace orvel {

AnnotationsColorView::AnnotationsColorView(QWidget* parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void AnnotationsColorView::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void AnnotationsColorView::setSelected(bool selected)
{
    m_isSelected = selected;
    update();
}

void AnnotationsColorView::paintEvent(QPaintEvent*)
{
    // A circle as wide as the swatch; the ring lies on its edge, inside it.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(width(), height());
    // The shorter side sets the diameter: a widget of 30 by 20 gets a circle of 20 that starts 5
    // from the left.
    const QRectF circle((width() - side) / 2, (height() - side) / 2, side, side);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawEllipse(circle);
    if (m_isSelected) {
        // A pen runs centred on its outline, so a width of 2 needs an inset of 1 to stay inside
        // the circle.
        const qreal inset = selectedBorderWidth / 2;
        painter.setPen(QPen(Qt::white, selectedBorderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(circle.adjusted(inset, inset, -inset, -inset));
    }
}

} // namespace orvel
