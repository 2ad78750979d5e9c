/*
 * Shows the after-recording choices as a column of checkbox rows and fits the host window to them.
 * The rows arrive through setItems while the view model is being set, later changes reach them by
 * id, and the first show event turns their count into a fixed window height.
 */
#include "app/sharing/ScreencastActionsViewController.h"

#include <QVBoxLayout>

#include <algorithm>

namespace orvel {

ScreencastActionsViewController::ScreencastActionsViewController(QWidget* parent)
    : QWidget(parent), m_containerLayout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("screencastActionsView"));
    m_containerLayout->setContentsMargins(0, itemSpacing, 0, 0);
    m_containerLayout->setSpacing(itemSpacing);
    m_containerLayout->addStretch();
}

ScreencastActionsViewController::~ScreencastActionsViewController() = default;

void ScreencastActionsViewController::setViewModel(std::unique_ptr<ScreencastActionsViewModel> viewModel)
{
    // Stored before prepareItems runs, because that calls back into setItems, which takes each
    // row's delegate from m_viewModel.
    m_viewModel = std::move(viewModel);
    m_viewModel->setView(this);
    m_viewModel->prepareItems();
}

void ScreencastActionsViewController::setItems(const QList<SingleCheckboxViewModel>& items)
{
    for (const SingleCheckboxViewModel& item : items) {
        auto* row = new SingleCheckboxView(this);
        if (m_viewModel)
            row->setDelegate(m_viewModel.get());
        row->configure(item);
        row->setFixedHeight(rowHeight);
        // The stretch stays last, so count - 1 is the place just above it: the first row goes in
        // at 0, the second at 1.
        m_containerLayout->insertWidget(m_containerLayout->count() - 1, row);
    }
    m_numberOfItems = int(items.size());
}

void ScreencastActionsViewController::updateItems(const QList<SingleCheckboxViewModel>& items, bool onlyState)
{
    const QList<SingleCheckboxView*> rows = findChildren<SingleCheckboxView*>(Qt::FindDirectChildrenOnly);
    for (const SingleCheckboxViewModel& item : items) {
        const auto shown = std::find_if(rows.begin(), rows.end(), [&](SingleCheckboxView* row) { return row->id() == item.id; });
        if (shown != rows.end())
            (*shown)->configure(item, onlyState);
    }
}

int ScreencastActionsViewController::contentHeight() const
{
    // Three rows give 90 + 5 + 2 = 97.
    return rowHeight * m_numberOfItems + 5 + (m_numberOfItems - 1) * itemSpacing;
}

// Fitted once: later appearances keep the size.
void ScreencastActionsViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_needUpdateWindowSize)
        return;
    m_needUpdateWindowSize = false;
    QWidget* host = window();
    // Keeps the current width and locks both dimensions, so the user can't resize the window
    // afterwards.
    host->setFixedSize(host->width(), contentHeight());
}

} // namespace orvel
