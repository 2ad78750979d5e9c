#include "app/controls/CustomTabView.h"

#include "app/controls/AppColors.h"

#include "Platform/dispatch/MainQueue.h"

#include <QHBoxLayout>

#include <algorithm>

namespace orvel {

namespace {

// The grey of tabs that are not selected.
const QColor notSelectedGrey(128, 128, 128);

} // namespace

CustomTabView::CustomTabView(const QList<CustomItemModel>& items, QWidget* parent)
    : QWidget(parent)
{
    assertMainThread("CustomTabView");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(itemSpacing);
    for (const CustomItemModel& model : items) {
        auto* item = new CustomTabItem(model.image, model.title, notSelectedGrey, AppColors::appBlueColor(),
                                       AppColors::appLightBlueColor(), this);
        item->setTag(model.tag);
        item->setDelegate(this);
        layout->addWidget(item, 0, Qt::AlignVCenter);
        m_items.push_back(item);
    }
    layout->addStretch();
}

void CustomTabView::select(int tag)
{
    const auto found = std::find_if(m_items.begin(), m_items.end(), [tag](CustomTabItem* item) { return item->tag() == tag; });
    if (found != m_items.end())
        customTabItemDidSelect(*found);
}

void CustomTabView::customTabItemDidSelect(CustomTabItem* item)
{
    assertMainThread("CustomTabView::customTabItemDidSelect");
    for (CustomTabItem* other : m_items) {
        if (other->state() != CustomTabItemState::notSelected)
            other->setState(CustomTabItemState::notSelected);
    }
    item->setState(CustomTabItemState::selected);
    if (CustomTabViewDelegate* delegate = m_delegate.get())
        delegate->customTabViewDidSelectItemWithTag(this, item->tag());
}

} // namespace orvel
