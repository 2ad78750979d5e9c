#include "Annotations/render/layers/LegibilityControlButton.h"

#include "Annotations/render/selection/SelectionColors.h"

#include <QPainter>
#include <QPainterPath>

namespace orvel {

// A switch across the middle of the frame: orange with its knob on the right
// while on, grey with the knob on the left while off.
void LegibilityControlButton::drawContents(QPainter& painter) const
{
    const QRectF area = frame();
    const qreal trackHeight = area.height() * 0.5;
    const QRectF track(area.left() + 1, area.center().y() - trackHeight / 2, area.width() - 2, trackHeight);
    const qreal knobDiameter = trackHeight - 2;
    const qreal knobX = m_isOn ? track.right() - 1 - knobDiameter : track.left() + 1;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(m_isOn ? SelectionColors::knobOrange() : SelectionColors::knobGrey());
    painter.drawRoundedRect(track, trackHeight / 2, trackHeight / 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(knobX, track.top() + 1, knobDiameter, knobDiameter));
    painter.restore();
}

} // namespace orvel
