/*
 * Draws an icon above a title and turns a left click into a call to the delegate. A state goes
 * through setState into updateAppearance, which derives the look and background that paintEvent
 * reads once update() has brought a repaint. Hovering changes just the background and pressing
 * just the opacity of the content, so neither touches the state. A click does not select the tab
 * by itself: that takes a call to setState from outside.
 */
#include "app/controls/CustomTabItem.h"

#include "app/controls/AppColors.h"

#include "OrvelUI/images/ImageTint.h"
#include "Platform/dispatch/MainQueue.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace orvel {

CustomTabItem::CustomTabItem(const QPixmap& image, const QString& text, const QColor& notSelectedColor,
                             const QColor& selectedColorLightMode, const QColor& selectedColorDarkMode, QWidget* parent)
    : QWidget(parent)
    , m_image(image)
    , m_text(text)
    , m_notSelectedColor(notSelectedColor)
    , m_selectedColorLightMode(selectedColorLightMode)
    , m_selectedColorDarkMode(selectedColorDarkMode)
{
    assertMainThread("CustomTabItem");
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CustomTabItem::setState(CustomTabItemState state)
{
    // Stored for the disabled state too, which stops the hover handlers, while m_appearance keeps
    // the earlier look: a selected tab that is then disabled is still drawn in its selected
    // colour.
    m_state = state;
    updateAppearance(state);
}

void CustomTabItem::updateAppearance(CustomTabItemState state)
{
    if (state == CustomTabItemState::disabled)
        return;
    m_appearance = state;
    m_background = state == CustomTabItemState::selected ? highlightColor() : QColor(Qt::transparent);
    update();
}

void CustomTabItem::setFocusRingShown(bool shown)
{
    if (shown == m_focusRingShown)
        return;
    m_focusRingShown = shown;
    update();
}

// Read at every paint, so a change of the look shows at the next repaint.
QColor CustomTabItem::contentColor() const
{
    if (m_appearance == CustomTabItemState::notSelected)
        return m_notSelectedColor;
    return appearanceOf(*this) == Appearance::dark ? m_selectedColorDarkMode : m_selectedColorLightMode;
}

QFont CustomTabItem::titleFont() const
{
    QFont font = this->font();
    // Measuring and painting both take their font from here; with different fonts the title would
    // not fit titleRect().
    font.setPixelSize(titlePixelSize);
    return font;
}

QSize CustomTabItem::sizeHint() const
{
    const QSizeF title = QFontMetricsF(titleFont()).size(Qt::TextSingleLine, m_text);
    const qreal contentWidth = std::max<qreal>(imageSize.width(), title.width());
    const qreal contentHeight = imageSize.height() + contentSpacing + title.height();
    // Rounded up so that a fractional text size is not cut off. A title of 30.2 by 13 gives 31 +
    // 10 = 41 wide and 23 + 3 + 13 + 10 = 49 high.
    return QSize(static_cast<int>(std::ceil(contentWidth)) + 2 * contentMargin,
                 static_cast<int>(std::ceil(contentHeight)) + 2 * contentMargin);
}

// The icon and the title stand one above the other, centred as a block.
QRectF CustomTabItem::imageRect() const
{
    const QSizeF title = QFontMetricsF(titleFont()).size(Qt::TextSingleLine, m_text);
    const qreal blockHeight = imageSize.height() + contentSpacing + title.height();
    const qreal top = (height() - blockHeight) / 2;
    return QRectF((width() - imageSize.width()) / 2.0, top, imageSize.width(), imageSize.height());
}

QRectF CustomTabItem::titleRect() const
{
    const QSizeF title = QFontMetricsF(titleFont()).size(Qt::TextSingleLine, m_text);
    // QRectF::bottom() is exactly top plus height, without the one-pixel offset of
    // QRect::bottom(), so the gap is the full contentSpacing.
    return QRectF((width() - title.width()) / 2, imageRect().bottom() + contentSpacing, title.width(), title.height());
}

const QPixmap& CustomTabItem::tintedImage(const QColor& color) const
{
    // One tinted copy is cached. The image is const, so the colour alone tells whether the copy is
    // stale; the null check covers the first use.
    if (color != m_tintColor || m_tintedImage.isNull()) {
        m_tintColor = color;
        m_tintedImage = tint(m_image, color);
    }
    return m_tintedImage;
}

void CustomTabItem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(shape, m_background);
    if (m_focusRingShown) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), focusRingWidth));
        // The pen, 2 wide, is centred on its path, so moving the path in by 1 keeps the whole ring
        // inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), cornerRadius - 1, cornerRadius - 1);
    }

    // Set after the background and ring are drawn, so that a press fades the icon and title alone.
    painter.setOpacity(m_contentOpacity);
    const QColor color = contentColor();
    if (!m_image.isNull()) {
        // The icon shrinks to fit its square, keeping its proportions, but never grows.
        QSizeF size = m_image.deviceIndependentSize();
        if (size.width() > imageSize.width() || size.height() > imageSize.height())
            size.scale(QSizeF(imageSize), Qt::KeepAspectRatio);
        QRectF target(QPointF(), size);
        target.moveCenter(imageRect().center());
        // The target is in logical units but the source in the pixmap's own pixels, which keeps
        // high-density icons whole. The tinted copy must therefore have the pixel size of m_image.
        painter.drawPixmap(target, tintedImage(color), QRectF(m_image.rect()));
    }
    painter.setFont(titleFont());
    painter.setPen(color);
    painter.drawText(titleRect(), Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, m_text);
}

void CustomTabItem::enterEvent(QEnterEvent*)
{
    if (m_state != CustomTabItemState::notSelected)
        return;
    m_background = highlightColor();
    update();
}

void CustomTabItem::leaveEvent(QEvent*)
{
    if (m_state != CustomTabItemState::notSelected)
        return;
    m_background = Qt::transparent;
    update();
}

void CustomTabItem::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_contentOpacity = pressedContentOpacity;
    update();
}

void CustomTabItem::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Restored before the position is checked, because Qt sends the release here even when the
    // pointer has left the tab; such a release cancels the click.
    m_contentOpacity = 1.0;
    update();
    if (!rect().contains(event->position().toPoint()))
        return;
    if (CustomTabItemDelegate* delegate = m_delegate.get())
        delegate->customTabItemDidSelect(this);
}

} // namespace orvel
