/*
 * Paints the face from simple shapes measured in tenths of its width, so it scales with the
 * button's frame.
 */
#include "Annotations/render/layers/EmojiControlButton.h"

#include <QPainter>

namespace orvel {

void EmojiControlButton::drawContents(QPainter& painter) const
{
    // The inset leaves room for the outline, half of which falls outside the ellipse.
    const QRectF face = frame().adjusted(1.5, 1.5, -1.5, -1.5);
    // For a frame 23 wide the face is 20 and a unit is 2.
    const qreal unit = face.width() / 10;
    const QColor ink(60, 45, 20);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ink, 1));
    painter.setBrush(QColor(255, 204, 77));
    painter.drawEllipse(face);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawEllipse(QPointF(face.left() + 3.3 * unit, face.top() + 3.8 * unit), unit * 0.8, unit * 0.8);
    painter.drawEllipse(QPointF(face.left() + 6.7 * unit, face.top() + 3.8 * unit), unit * 0.8, unit * 0.8);
    // The smile runs clockwise from 20 to 160 degrees below the right-hand horizontal, so it is
    // symmetric.
    painter.setPen(QPen(ink, 1.2, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree: the lower half of a circle.
    painter.drawArc(QRectF(face.left() + 2.5 * unit, face.top() + 3 * unit, 5 * unit, 4.5 * unit), -20 * 16, -140 * 16);
    painter.restore();
}

} // namespace orvel
