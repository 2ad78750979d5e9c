/*
 * Paints a single pixmap as a button, and leaves press tracking and clicked() to QAbstractButton.
 * Size hint and drawing both use the device-independent size, so a 40-pixel image at ratio 2 takes
 * 20 units.
 */
#include "OrvelUI/hover/DropdownButton.h"

#include <QPainter>

namespace orvel {

DropdownButton::DropdownButton(const QPixmap& image, QWidget* parent)
    : QAbstractButton(parent)
    , m_image(image)
{
    setFocusPolicy(Qt::NoFocus);
}

QRectF DropdownButton::imageRect() const
{
    QRectF area(QPointF(0, 0), m_image.deviceIndependentSize());
    // In a button 100 wide the centre is 50, so the image is centred at 48.
    area.moveCenter(QRectF(rect()).center() + QPointF(imageCentreOffset, 0));
    return area;
}

QSize DropdownButton::sizeHint() const
{
    return m_image.deviceIndependentSize().toSize();
}

void DropdownButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setOpacity(isDown() ? pressedOpacity : 1.0);
    painter.drawPixmap(imageRect(), m_image, QRectF(m_image.rect()));
}

} // namespace orvel
