#include "app/gif/VideoEditorButton.h"

#include "app/controls/AppColors.h"

#include <QKeyEvent>
#include <QPainter>

namespace orvel {

namespace {

constexpr int kFontPointSize = 12;
constexpr int kCornerRadius = 5;
constexpr QSize kPadding{20, 10};
constexpr qreal kDisabledOpacity = 0.3;

} // namespace

VideoEditorButton::VideoEditorButton(const QString& text, QWidget* parent) : QAbstractButton(parent)
{
    setText(text);
    QFont labelFont = font();
    labelFont.setPointSize(kFontPointSize);
    setFont(labelFont);
    setCursor(Qt::PointingHandCursor);
}

QSize VideoEditorButton::sizeHint() const
{
    return fontMetrics().size(Qt::TextSingleLine, text()) + kPadding;
}

void VideoEditorButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(kDisabledOpacity);
    const QColor background = isDown() ? AppColors::appBlueColor()
                                       : AppColors::namedColor(u"trim_button_background_color").value_or(Qt::darkGray);
    painter.setPen(Qt::NoPen);
    painter.setBrush(background);
    painter.drawRoundedRect(rect(), kCornerRadius, kCornerRadius);
    if (hasFocus()) {
        painter.setPen(QPen(AppColors::appLightBlueColor(), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kCornerRadius, kCornerRadius);
    }
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

// A plain button leaves Return to the window, whose Return trims: the
// button the user moved to with Tab takes it instead, as buttons on Linux
// desktops do.
void VideoEditorButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // A held key presses once.
        if (!event->isAutoRepeat())
            animateClick();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

} // namespace orvel
