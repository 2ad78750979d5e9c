#pragma once

#include "app/controls/CustomTabItem.h"
#include "app/core/utilities/WeakDelegate.h"

#include <QList>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <vector>

namespace orvel {

class CustomTabView;

struct CustomItemModel {
    QPixmap image;
    QString title;
    // Handed back when the tab is selected.
    int tag = 0;
};

class CustomTabViewDelegate {
public:
    virtual ~CustomTabViewDelegate() = default;
    virtual void customTabViewDidSelectItemWithTag(CustomTabView* tabView, int tag) = 0;
};

// A row of icon-and-title tabs, of which at most one is selected. Selecting a
// tab, by a click or by select(), tells the delegate the tab's tag, also when
// the tab was selected already. Tab brings the keyboard to the row, which
// rings the selected tab; the arrow keys, Home and End then select another.
class CustomTabView : public QWidget, public CustomTabItemDelegate {
    Q_OBJECT
public:
    static constexpr int itemSpacing = 2;

    explicit CustomTabView(const QList<CustomItemModel>& items, QWidget* parent = nullptr);

    const std::vector<CustomTabItem*>& items() const { return m_items; }

    template<class Delegate>
    void setDelegate(Delegate* delegate)
    {
        m_delegate.set(delegate);
    }
    void setDelegate(std::nullptr_t) { m_delegate.set(nullptr); }

    // Selects the first tab with the tag as if it had been clicked; nothing
    // happens when no tab has it.
    void select(int tag);

    void customTabItemDidSelect(CustomTabItem* item) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void selectAt(int index);
    int selectedIndex() const;
    void showFocusRing();

    std::vector<CustomTabItem*> m_items;
    WeakDelegate<CustomTabViewDelegate> m_delegate;
};

} // namespace orvel
