/*
 * Paints the background of the floating annotation widgets, a translucent rounded rectangle whose
 * grey follows the widget's look.
 */
#include "app/annotationtools/AnnotationsPlate.h"

#include "app/controls/AppColors.h"

#include <QPainter>
#include <QWidget>

namespace orvel::AnnotationsPlate {

QColor color(const QWidget& widget)
{
    QColor plate = AppColors::appGreyColor(appearanceOf(widget));
    plate.setAlphaF(0.8f);
    return plate;
}

void paint(QWidget& widget)
{
    QPainter painter(&widget);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color(widget));
    // A radius of 18 gives a plate 36 thick half circles for ends.
    painter.drawRoundedRect(QRectF(widget.rect()), cornerRadius, cornerRadius);
}

} // namespace orvel::AnnotationsPlate
