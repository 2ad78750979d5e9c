/*
 * Fills the plate with a painter that ends before the function returns, so the calling paintEvent
 * can then open its own painter on the widget.
 */
#include "app/controls/ToolbarPlate.h"

#include <QPainter>
#include <QWidget>

namespace orvel {

void paintToolbarPlate(QWidget& widget, qreal cornerRadius)
{
    QPainter painter(&widget);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(30, 30, 30, 230));
    painter.drawRoundedRect(QRectF(widget.rect()), cornerRadius, cornerRadius);
}

} // namespace orvel
