/*
 * Shows a tool's picture as a button whose tint tells whether it is normal, hovered or selected.
 * Each change of state goes through setTintColor(), which prepares the tinted picture, so
 * paintEvent() only has to draw it.
 */
#include "app/annotationtools/AnnotationsButton.h"

#include "app/annotationtools/AnnotationToolImages.h"

#include "OrvelUI/images/ImageTint.h"

#include <QPainter>

namespace orvel {

namespace {

// Sharp on double-density screens too.
constexpr qreal pictureScale = 2;

} // namespace

AnnotationsButton::AnnotationsButton(AnnotationMode mode, QSize size, QWidget* parent)
    : QAbstractButton(parent)
    , m_mode(mode)
{
    setFixedSize(size);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    // After setFixedSize(), because the picture is made for size().
    setTintColor(normalTint());
}

void AnnotationsButton::setSelected(bool selected)
{
    // While this is set, the pointer coming and going leaves the tint alone.
    m_isSelected = selected;
    setTintColor(selected ? selectedTint() : normalTint());
}

void AnnotationsButton::setTintColor(const QColor& tint)
{
    m_tint = tint;
    // Over the white picture, so that a see-through tint pales it.
    const QImage white = orvel::tint(AnnotationToolImages::image(m_mode, size(), pictureScale), normalTint());
    m_tinted = orvel::tint(white, tint);
    update();
}

void AnnotationsButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Drawn into the widget's rectangle, which fits the double-scale picture to the button's size.
    painter.drawImage(QRectF(rect()), m_tinted);
}

void AnnotationsButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    if (!m_isSelected)
        setTintColor(hoverTint());
}

void AnnotationsButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    if (!m_isSelected)
        setTintColor(normalTint());
}

} // namespace orvel
