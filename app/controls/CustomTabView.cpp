/*
 * Lays out a row of tabs and keeps at most one of them selected. Clicks, select() and the keys all
 * end in customTabItemDidSelect, which moves the selection, then the focus ring, and then tells
 * the delegate. The selection is not stored here: selectedIndex() finds it from the states of the
 * items.
 */
#include "app/controls/CustomTabView.h"

#include "app/controls/AppColors.h"

#include "Platform/dispatch/MainQueue.h"

#include <QHBoxLayout>
#include <QKeyEvent>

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
    // Only Tab brings the keyboard here, so that a click leaves no ring.
    setFocusPolicy(Qt::TabFocus);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(itemSpacing);
    for (const CustomItemModel& model : items) {
        // The view is the parent, so Qt deletes the items with it; m_items merely refers to them.
        auto* item = new CustomTabItem(model.image, model.title, notSelectedGrey, AppColors::appBlueColor(),
                                       AppColors::appLightBlueColor(), this);
        item->setTag(model.tag);
        item->setDelegate(this);
        layout->addWidget(item, 0, Qt::AlignVCenter);
        m_items.push_back(item);
    }
    // Takes up the spare width, so the tabs stay together at the start of the row.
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
    // All tabs are cleared before the new one is set, so two are not selected at once, whichever
    // was selected before.
    for (CustomTabItem* other : m_items) {
        if (other->state() != CustomTabItemState::notSelected)
            other->setState(CustomTabItemState::notSelected);
    }
    item->setState(CustomTabItemState::selected);
    // Must follow the state change, since the ring goes to the tab that is selected now. The
    // delegate comes last and so finds the new selection complete.
    showFocusRing();
    if (CustomTabViewDelegate* delegate = m_delegate.get())
        delegate->customTabViewDidSelectItemWithTag(this, item->tag());
}

int CustomTabView::selectedIndex() const
{
    const auto found = std::find_if(m_items.begin(), m_items.end(), [](const CustomTabItem* item) {
        return item->state() == CustomTabItemState::selected;
    });
    return found == m_items.end() ? -1 : static_cast<int>(found - m_items.begin());
}

void CustomTabView::selectAt(int index)
{
    if (m_items.empty())
        return;
    // The empty check above is needed because std::clamp requires a lower bound no greater than
    // the upper. With three tabs, Right on the last asks for 3, gets 2, and changes nothing.
    index = std::clamp(index, 0, static_cast<int>(m_items.size()) - 1);
    // The tab shown stays as it is: selecting it again would make its page anew.
    if (index != selectedIndex())
        customTabItemDidSelect(m_items[static_cast<size_t>(index)]);
}

void CustomTabView::keyPressEvent(QKeyEvent* event)
{
    // Arrow keys may carry the keypad modifier, so it is let through; a key with any other
    // modifier goes to the base class.
    if (event->modifiers() & ~Qt::KeypadModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int selected = selectedIndex();
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        // With nothing selected the index is -1, and both directions then start at the first tab.
        selectAt(selected < 0 ? 0 : selected - 1);
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        selectAt(selected + 1);
        break;
    case Qt::Key_Home:
        selectAt(0);
        break;
    case Qt::Key_End:
        selectAt(static_cast<int>(m_items.size()) - 1);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void CustomTabView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    showFocusRing();
}

void CustomTabView::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    showFocusRing();
}

void CustomTabView::showFocusRing()
{
    for (CustomTabItem* item : m_items)
        item->setFocusRingShown(hasFocus() && item->state() == CustomTabItemState::selected);
}

} // namespace orvel
