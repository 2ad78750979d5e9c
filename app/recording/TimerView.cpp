#include "app/recording/TimerView.h"

#include "app/core/utilities/Strings.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvel {

TimerView::TimerView(QWidget* parent)
    : QWidget(parent)
    , m_secondsLabel(new QLabel(this))
    , m_cancelButton(new QPushButton(Strings::text(QStringLiteral("timer_view_cancel")), this))
{
    QFont secondsFont = m_secondsLabel->font();
    secondsFont.setPixelSize(20);
    secondsFont.setBold(true);
    m_secondsLabel->setFont(secondsFont);
    m_secondsLabel->setAlignment(Qt::AlignCenter);
    m_secondsLabel->setStyleSheet(QStringLiteral("color: white;"));

    QFont cancelFont = m_cancelButton->font();
    cancelFont.setPixelSize(9);
    m_cancelButton->setFont(cancelFont);
    m_cancelButton->setFlat(true);
    m_cancelButton->setCursor(Qt::PointingHandCursor);
    m_cancelButton->setStyleSheet(QStringLiteral("QPushButton { color: white; border: none; padding: 0; }"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 4, 2, 4);
    layout->setSpacing(0);
    layout->addWidget(m_secondsLabel, 1);
    layout->addWidget(m_cancelButton, 0, Qt::AlignHCenter);
}

void TimerView::setSecondsLeft(int seconds)
{
    m_secondsLabel->setText(QString::asprintf("%d", seconds));
}

void TimerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(30, 30, 30, 230));
    const int side = qMin(width(), height());
    painter.drawEllipse(QRect(0, 0, side, side).translated((width() - side) / 2, (height() - side) / 2));
}

} // namespace orvel
