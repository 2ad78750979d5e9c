/*
 * Sorts a list's mouse and menu events by the item under them. A press is tested for an item first
 * and for its button second, and what remains goes to QListView. Menu requests arrive separately
 * and are answered by the provider.
 */
#include "OrvelUI/views/CollectionView.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>

namespace orvel {

CollectionView::CollectionView(QWidget* parent)
    : QListView(parent)
{
}

void CollectionView::setItemMenuProvider(ItemMenuProvider provider)
{
    m_itemMenuProvider = std::move(provider);
}

void CollectionView::mousePressEvent(QMouseEvent* event)
{
    if (!indexAt(event->position().toPoint()).isValid()) {
        event->ignore();
        return;
    }
    if (event->button() == Qt::RightButton) {
        // The context menu follows as its own event; the selection stays.
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton)
        m_leftMouseButtonDown = true;
    QListView::mousePressEvent(event);
}

void CollectionView::mouseReleaseEvent(QMouseEvent* event)
{
    // Clears the flag wherever the button is let go, on an item or not.
    if (event->button() == Qt::LeftButton)
        m_leftMouseButtonDown = false;
    QListView::mouseReleaseEvent(event);
}

void CollectionView::contextMenuEvent(QContextMenuEvent* event)
{
    // A keyboard request concerns the current item, not the one under the pointer, and opens the
    // menu at that item's centre.
    const QModelIndex index =
        event->reason() == QContextMenuEvent::Keyboard ? currentIndex() : indexAt(event->pos());
    QMenu* menu = index.isValid() && m_itemMenuProvider ? m_itemMenuProvider(index) : nullptr;
    if (!menu) {
        event->ignore();
        return;
    }
    const QPoint position = event->reason() == QContextMenuEvent::Keyboard
                                ? viewport()->mapToGlobal(visualRect(index).center())
                                : event->globalPos();
    menu->popup(position);
    event->accept();
}

} // namespace orvel
