#pragma once

#include <QListView>

#include <functional>

class QMenu;

namespace orvel {

// The list view of captures, with context menus per item:
// - a right click on an item shows the menu the provider gives for that
//   item, and changes no selection; a right click between items shows none;
// - a press on the empty background is not taken: it goes on to the parent
//   (so an enclosing view, such as an outer collection view, receives it);
// - a Control-click is an ordinary click, which toggles the selection.
class CollectionView : public QListView
{
    Q_OBJECT

public:
    // Gives the menu of an item, or none. The view shows it without taking
    // ownership.
    using ItemMenuProvider = std::function<QMenu*(const QModelIndex& index)>;

    explicit CollectionView(QWidget* parent = nullptr);

    // True from a left press on an item to the next left release.
    bool leftMouseButtonDown() const { return m_leftMouseButtonDown; }

    void setItemMenuProvider(ItemMenuProvider provider);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    ItemMenuProvider m_itemMenuProvider;
    bool m_leftMouseButtonDown = false;
};

} // namespace orvel
