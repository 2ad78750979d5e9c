/*
 * Draws the countdown badge: a red shape with the seconds left, and a Cancel button while the
 * pointer is over it. Nothing counts here; the number changes only through setSecondsLeft. Enter,
 * leave and hide events go through setHoverState, which keeps the flag and the button's visibility
 * in step.
 */
#include "app/recording/TimerView.h"

#include "OrvelShared/foundation/strings/Strings.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvel {

namespace {

const QColor badgeColor(Qt::red);

} // namespace

// The label and the button are children of the view, which deletes them. The label reads 12 until
// setSecondsLeft is first called.
TimerView::TimerView(QWidget* parent)
    : QWidget(parent)
    , m_secondsLabel(new QLabel(QStringLiteral("12"), this))
    , m_cancelButton(new QPushButton(Strings::text(QStringLiteral("timer_view_cancel")), this))
{
    QFont secondsFont = m_secondsLabel->font();
    secondsFont.setPixelSize(30);
    m_secondsLabel->setFont(secondsFont);
    m_secondsLabel->setAlignment(Qt::AlignCenter);
    m_secondsLabel->setStyleSheet(QStringLiteral("color: white;"));

    QFont cancelFont = m_cancelButton->font();
    cancelFont.setPixelSize(11);
    m_cancelButton->setFont(cancelFont);
    m_cancelButton->setFlat(true);
    m_cancelButton->setCursor(Qt::PointingHandCursor);
    m_cancelButton->setStyleSheet(QStringLiteral("QPushButton { color: white; border: none; padding: 0; }"));
    // A hidden widget takes no room in the layout, so the number sits alone in the middle and
    // moves up when Cancel appears.
    m_cancelButton->hide();

    // The number, and Cancel under it, centred in the badge.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // This stretch and the equal one at the end share the spare height, which keeps the content
    // centred.
    layout->addStretch(1);
    layout->addWidget(m_secondsLabel, 0, Qt::AlignHCenter);
    layout->addWidget(m_cancelButton, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}

void TimerView::setSecondsLeft(int seconds)
{
    m_secondsLabel->setText(QString::asprintf("%d", seconds));
}

void TimerView::setHoverState(bool hovered)
{
    m_hoverState = hovered;
    m_cancelButton->setVisible(hovered);
}

void TimerView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    setHoverState(true);
}

void TimerView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setHoverState(false);
}

void TimerView::hideEvent(QHideEvent* event)
{
    // The badge may hide under the pointer; the next countdown starts without Cancel.
    QWidget::hideEvent(event);
    setHoverState(false);
}

void TimerView::paintEvent(QPaintEvent*)
{
    // Rounded by half the height: a circle over the square shutter.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(badgeColor);
    // A 60 by 60 badge gets a radius of 30, a full circle; a wider one gets half-round ends.
    const qreal radius = height() / 2.0;
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
}

} // namespace orvel
