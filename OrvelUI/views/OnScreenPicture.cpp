/*
 * Renders an icon's pixmap when the widget is shown, paints it centred, and drops it when the
 * widget is hidden.
 */
#include "OrvelUI/views/OnScreenPicture.h"

#include <QPainter>

namespace orvel {

OnScreenPicture::OnScreenPicture(const QIcon& icon, const QSize& bound, QWidget* parent)
    : QWidget(parent), m_icon(icon), m_pictureSize(icon.actualSize(bound))
{
}

void OnScreenPicture::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A further show event without a hide between keeps the pixmap already rendered, at the pixel
    // ratio of that time.
    if (m_picture.isNull())
        m_picture = m_icon.pixmap(m_pictureSize, devicePixelRatioF());
}

void OnScreenPicture::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_picture = QPixmap();
}

void OnScreenPicture::paintEvent(QPaintEvent*)
{
    if (m_picture.isNull())
        return;
    QRect frame(QPoint(), m_pictureSize);
    frame.moveCenter(rect().center());
    QPainter(this).drawPixmap(frame, m_picture);
}

} // namespace orvel
