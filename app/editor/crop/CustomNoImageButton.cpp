/*
 * Paints a push button wholly by itself, so the platform style adds no frame, background or focus
 * mark. The colour is asked for at each paint and follows the button's pressed state. Fill, focus
 * ring and title are drawn in that order, each over the one before.
 */
#include "app/editor/crop/CustomNoImageButton.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

namespace orvel {

namespace {

const QColor grey(128, 128, 128);
constexpr qreal cornerRadius = 10;
constexpr qreal focusRingWidth = 2;

} // namespace

CustomNoImageButton::CustomNoImageButton(const QString& title, QWidget* parent) : QPushButton(title, parent)
{
    setFlat(true);
    setCursor(Qt::ArrowCursor);
}

QColor CustomNoImageButton::backgroundColor() const
{
    if (!isDown())
        return grey;
    // Blending with black by 0.2 keeps 0.8 of each channel: 128 becomes about 102.
    constexpr qreal fraction = 0.2;
    return QColor::fromRgbF(float(grey.redF() * (1 - fraction)), float(grey.greenF() * (1 - fraction)),
                            float(grey.blueF() * (1 - fraction)));
}

void CustomNoImageButton::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(backgroundColor());
    // The radius never exceeds half the height: a button 20 high gets 10, one 16 high gets 8.
    const qreal radius = std::min(cornerRadius, height() / 2.0);
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
    // Reached by Tab, the button shows it has the keyboard.
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), focusRingWidth));
        painter.setBrush(Qt::NoBrush);
        // A pen paints half its width to each side of the line. Moving the line in by 1 keeps the
        // ring of 2 inside the widget, where it isn't clipped, and the radius shrinks by the same
        // 1 to follow the outer edge.
        const qreal half = focusRingWidth / 2;
        painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), radius - half, radius - half);
    }
    painter.setPen(Qt::white);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

CustomNoImageButton* makeCustomButton(const QString& title, QWidget* parent)
{
    auto* button = new CustomNoImageButton(title, parent);
    // The height of 20 matches the corner radius of 10, so the ends come out as half circles.
    button->setFixedSize(50, 20);
    return button;
}

} // namespace orvel
