/*
 * Draws a row of labelled colour swatches and lets one of them be selected. A swatch turns a left
 * press and release into tapped(), which is connected to the board's select(); code that calls
 * select() itself takes the same path. select() moves the ring first and then tells the delegate
 * the colour and the position. Colours and labels come in through setColors().
 */
#include "app/annotationtools/ColorPickersBoardView.h"

#include "app/controls/AppColors.h"

#include <QMouseEvent>
#include <QPainter>

namespace orvel {

ColorPickerView::ColorPickerView(int viewId, QWidget* parent) : QWidget(parent), m_viewId(viewId)
{
    setFixedSize(size);
    setCursor(Qt::PointingHandCursor);
}

void ColorPickerView::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void ColorPickerView::setDesc(const QString& desc)
{
    m_desc = desc;
    update();
}

void ColorPickerView::setSelected(bool selected)
{
    m_isSelected = selected;
    update();
}

void ColorPickerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF round(0, 0, roundSide, roundSide);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawEllipse(round);
    if (m_isSelected) {
        // A rim of the colour stays outside the ring, so that the ring also
        // reads on a white menu.
        const qreal inset = selectedRim + selectedBorderWidth / 2;
        // The middle of the pen lies 1.5 + 4 / 2 = 3.5 inside the edge, so the ring covers the
        // band from 1.5 to 5.5.
        painter.setPen(QPen(Qt::white, selectedBorderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(round.adjusted(inset, inset, -inset, -inset));
    }
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(AppColors::appTextColor(appearanceOf(*this)).value_or(palette().color(QPalette::Text)));
    // The label gets what is left under the circle, 47 - 26 = 21 high.
    painter.drawText(QRectF(0, roundSide, width(), height() - roundSide), Qt::AlignCenter, m_desc);
}

void ColorPickerView::mousePressEvent(QMouseEvent* event)
{
    // A press of another button clears the flag, so a tap needs a left press followed by a left
    // release.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void ColorPickerView::mouseReleaseEvent(QMouseEvent* event)
{
    // The widget that took the press also gets the release when the mouse has left it, so the
    // position has to be checked.
    const bool tap = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (tap)
        emit tapped(this);
}

ColorPickersBoardView::ColorPickersBoardView(QWidget* parent) : QWidget(parent)
{
    for (int viewId = 0; viewId < swatchCount; ++viewId) {
        auto* picker = new ColorPickerView(viewId, this);
        connect(picker, &ColorPickerView::tapped, this, &ColorPickersBoardView::select);
        m_pickerViews.append(picker);
    }
    layoutPickers();
}

void ColorPickersBoardView::setColors(const std::vector<ColorPickerItem>& items)
{
    // The shorter list sets the count: items beyond the fifth are not used.
    const qsizetype count = std::min(m_pickerViews.size(), qsizetype(items.size()));
    for (qsizetype index = 0; index < count; ++index) {
        m_pickerViews[index]->setColor(items[std::size_t(index)].color);
        m_pickerViews[index]->setDesc(items[std::size_t(index)].hotKeyString);
    }
}

void ColorPickersBoardView::select(ColorPickerView* view)
{
    if (!view || view == m_selectedPickerView)
        return;
    if (m_selectedPickerView)
        m_selectedPickerView->setSelected(false);
    view->setSelected(true);
    m_selectedPickerView = view;
    // A view that is not in this row has no index, and the delegate is then given none.
    const qsizetype index = m_pickerViews.indexOf(view);
    if (ColorPickersBoardViewDelegate* delegate = m_delegate.get())
        delegate->boardDidSelectColor(view->color(), index < 0 ? std::nullopt : std::optional(int(index)));
}

void ColorPickersBoardView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutPickers();
}

void ColorPickersBoardView::layoutPickers()
{
    // With gaps of 7 the swatches start at 10, 43, 76, 109 and 142, and the last ends at 168.
    int x = leading;
    for (ColorPickerView* picker : m_pickerViews) {
        picker->move(x, (height() - picker->height()) / 2);
        x += picker->width() + spacing;
    }
}

} // namespace orvel
