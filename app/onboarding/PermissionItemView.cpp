/*
 * Draws one row of a permission list, with its parts placed by hand rather than by a Qt layout.
 * configure copies an item's texts and colour into the child widgets and places them again; a
 * resize repeats the same placement from the current size. A button press travels to the delegate
 * as the row's identifier, so the row itself knows nothing of the permission behind it.
 */
#include "app/onboarding/PermissionItemView.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace orvel {

namespace {

constexpr int edgeInset = 12;
constexpr int statusWidth = 100;
constexpr int dotSpacing = 12;
constexpr QSize intrinsicSize(300, 25);

// Centres a widget of its preferred size vertically in the height, its
// leading edge at x.
QRect centredVertically(const QWidget* widget, int x, int height)
{
    const QSize size = widget->sizeHint();
    // A label 15 high in a row 25 high gets y = (25 - 15) / 2 = 5; a widget taller than the row
    // starts above its top edge.
    return {x, (height - size.height()) / 2, size.width(), size.height()};
}

} // namespace

PermissionCircleView::PermissionCircleView(QWidget* parent) : QWidget(parent)
{
    // The size is fixed here because layOut reads size() and only moves the dot.
    setFixedSize(sizeHint());
}

void PermissionCircleView::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

void PermissionCircleView::paintEvent(QPaintEvent*)
{
    // A default QColor is invalid, so nothing is drawn until a colour has been set.
    if (!m_backgroundColor.isValid())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_backgroundColor);
    painter.drawEllipse(rect());
}

PermissionItemView::PermissionItemView(QWidget* parent)
    : QWidget(parent)
    , m_titleLabel(new QLabel(this))
    , m_statusDescriptionLabel(new QLabel(this))
    , m_statusCircleView(new PermissionCircleView(this))
    , m_permissionsButton(new QPushButton(this))
{
    m_statusDescriptionLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(m_permissionsButton, &QPushButton::clicked, this, &PermissionItemView::permissionsButtonPressed);
}

void PermissionItemView::configure(const PermissionItemViewModel& item)
{
    m_id = item.id;
    m_titleLabel->setText(item.permissionTitle);
    m_statusDescriptionLabel->setText(item.permissionStatusDescription);
    m_statusCircleView->setBackgroundColor(item.statusColor);
    m_permissionsButton->setText(item.permissionButtonTitle);
    // New texts change the size hints without causing a resize event, so the row places its parts
    // here too.
    layOut();
}

QSize PermissionItemView::sizeHint() const
{
    // At least 300 by 25, and higher when the button needs it: a button 32 high gives 300 by 32.
    return intrinsicSize.expandedTo({0, m_permissionsButton->sizeHint().height()});
}

void PermissionItemView::resizeEvent(QResizeEvent*)
{
    layOut();
}

void PermissionItemView::layOut()
{
    const int rowHeight = height();
    m_titleLabel->setGeometry(centredVertically(m_titleLabel, edgeInset, rowHeight));
    // The status sits in the middle of the row, whatever the title's width.
    const int statusX = (width() - statusWidth) / 2;
    QRect status = centredVertically(m_statusDescriptionLabel, statusX, rowHeight);
    // In a row 600 wide statusX is 250, so the word has 250 to 350 whatever its length, and the
    // dot, 15 wide, starts at 250 - 12 - 15 = 223.
    status.setWidth(statusWidth);
    m_statusDescriptionLabel->setGeometry(status);
    const QSize dot = m_statusCircleView->size();
    m_statusCircleView->move(statusX - dotSpacing - dot.width(), (rowHeight - dot.height()) / 2);
    const int buttonWidth = m_permissionsButton->sizeHint().width();
    m_permissionsButton->setGeometry(centredVertically(m_permissionsButton, width() - edgeInset - buttonWidth, rowHeight));
}

void PermissionItemView::permissionsButtonPressed()
{
    // The delegate is held weakly and may be gone, in which case the press does nothing.
    if (PermissionControlDelegate* delegate = m_delegate.get())
        delegate->didPressPermissionButton(m_id);
}

} // namespace orvel
