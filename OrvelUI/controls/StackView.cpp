/*
 * Arranges widgets along one axis with a box layout. The layout is the only state: orientation,
 * spacing and the list of views are read back from it, so nothing has to be kept in step. Views
 * given at construction and views added later take the same path.
 */
#include "OrvelUI/controls/StackView.h"

#include <QBoxLayout>

namespace orvel {

StackView::StackView(Qt::Orientation orientation, int spacing, const QList<QWidget*>& views, QWidget* parent)
    : QWidget(parent)
    , m_layout(new QBoxLayout(orientation == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom,
                              this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(spacing);
    for (QWidget* view : views)
        addArrangedSubview(view);
}

StackView* StackView::horizontal(int spacing, const QList<QWidget*>& views, QWidget* parent)
{
    return new StackView(Qt::Horizontal, spacing, views, parent);
}

StackView* StackView::vertical(int spacing, const QList<QWidget*>& views, QWidget* parent)
{
    return new StackView(Qt::Vertical, spacing, views, parent);
}

Qt::Orientation StackView::orientation() const
{
    // The constructor sets only left-to-right or top-to-bottom, so testing for one of them is
    // enough.
    return m_layout->direction() == QBoxLayout::LeftToRight ? Qt::Horizontal : Qt::Vertical;
}

int StackView::spacing() const
{
    return m_layout->spacing();
}

void StackView::addArrangedSubview(QWidget* view)
{
    // Appends at the end; the layout makes this widget the view's parent, which then owns it.
    m_layout->addWidget(view);
}

QList<QWidget*> StackView::arrangedSubviews() const
{
    QList<QWidget*> views;
    for (int index = 0; index < m_layout->count(); ++index) {
        // Layout items that hold no widget, such as spacers, give null here and are left out.
        if (QWidget* view = m_layout->itemAt(index)->widget())
            views.append(view);
    }
    return views;
}

} // namespace orvel
