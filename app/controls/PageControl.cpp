/*
 * Draws a row of circles and selects one by mouse. indicatorRect() gives the geometry to both
 * painting and hit testing, so what is drawn is what can be hit. Presses and drags change the
 * selection silently, and the release emits the signal.
 */
#include "app/controls/PageControl.h"

#include "OrvelUI/appearance/Appearance.h"
#include "Platform/dispatch/MainQueue.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace orvel {

PageControl::PageControl(QWidget* parent) : QWidget(parent)
{
    assertMainThread("PageControl");
}

QColor PageControl::unselectedColor() const
{
    if (m_unselectedColor)
        return *m_unselectedColor;
    return isDarkAppearance(*this) ? QColor::fromRgbF(1, 1, 1, 0.35f) : QColor::fromRgbF(0.31f, 0.357f, 0.384f, 0.46f);
}

void PageControl::setUnselectedColor(const QColor& color)
{
    m_unselectedColor = color;
    update();
}

void PageControl::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void PageControl::setIndicatorSize(qreal size)
{
    m_indicatorSize = size;
    // The size hint depends on the indicator size, so the layout has to ask for it again.
    updateGeometry();
    update();
}

void PageControl::setStyle(Style style)
{
    m_style = style;
    update();
}

void PageControl::setNumberOfPages(int count)
{
    m_numberOfPages = std::max(0, count);
    updateGeometry();
    update();
}

void PageControl::setSelectedPage(int page)
{
    // There is no upper limit here; a page past the last matches no indicator, so none is drawn as
    // selected.
    m_selectedPage = std::max(0, page);
    update();
}

QRectF PageControl::indicatorRect(int page) const
{
    const qreal size = m_indicatorSize;
    const QPointF middle = QRectF(rect()).center();
    // An odd row has its middle indicator on the centre, an even row the gap
    // between its two middle ones; indicators are one size apart.
    const qreal middleLeft = m_numberOfPages % 2 == 1 ? middle.x() - size / 2 : middle.x() + size / 2;
    // With size 7 and the centre at 50, three pages start at 32.5, 46.5 and 60.5; four start at
    // 25.5, 39.5, 53.5 and 67.5, leaving the gap from 46.5 to 53.5 in the middle.
    const qreal x = middleLeft - static_cast<qreal>(m_numberOfPages / 2 - page) * 2 * size;
    return QRectF(x, middle.y() - size / 2, size, size);
}

void PageControl::selectPage(QPointF point, bool sendAction)
{
    assertMainThread("PageControl::selectPage");
    if (m_numberOfPages == 0)
        return;
    for (int page = 0; page < m_numberOfPages; ++page) {
        if (indicatorRect(page).contains(point)) {
            if (page != m_selectedPage)
                setSelectedPage(page);
            break;
        }
    }
    // Reached also when the point hit no indicator, so a release in a gap still reports.
    if (sendAction)
        emit triggered();
}

QSize PageControl::sizeHint() const
{
    // Counting at least one page keeps the width from going negative. Three pages of size 7 need 5
    // * 7 = 35: three circles and two gaps.
    const int pages = std::max(1, m_numberOfPages);
    return QSizeF((2 * pages - 1) * m_indicatorSize, m_indicatorSize).toSize();
}

void PageControl::paintEvent(QPaintEvent*)
{
    // One page needs no indicator.
    if (m_numberOfPages < 2)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int page = 0; page < m_numberOfPages; ++page) {
        const QRectF square = indicatorRect(page);
        if (page == m_selectedPage || m_style == Style::dot) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(page == m_selectedPage ? m_color : unselectedColor());
            painter.drawEllipse(square);
        } else {
            painter.setPen(QPen(m_color, 1.0));
            painter.setBrush(Qt::NoBrush);
            // Moved in by half the pen's width, so the outline stays inside the square and matches
            // the filled circle's size.
            painter.drawEllipse(square.adjusted(0.5, 0.5, -0.5, -0.5));
        }
    }
}

void PageControl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    selectPage(event->position(), false);
}

void PageControl::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons().testFlag(Qt::LeftButton))
        selectPage(event->position(), false);
}

void PageControl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    selectPage(event->position(), true);
}

} // namespace orvel
