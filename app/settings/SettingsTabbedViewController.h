#pragma once

#include "app/controls/CustomTabView.h"
#include "app/settings/SettingsChildViewController.h"
#include "app/settings/SettingsTabPage.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QScrollArea;

namespace orvel {

// The content of the settings window: a tab bar at the top and, below a
// line, the form of the selected tab, which scrolls where the window is
// lower than the form. Only the selected tab's form exists.
class SettingsTabbedViewController final : public QWidget, public CustomTabViewDelegate {
    Q_OBJECT

public:
    // Shows the pages' tabs in the order of SettingsTab, whatever the order
    // given.
    explicit SettingsTabbedViewController(QList<SettingsTabPage> pages, QWidget* parent = nullptr);

    CustomTabView* customTabView() const { return m_customTabView; }
    SettingsChildViewController* childViewController() const { return m_child; }

    // Selects the tab as if its item had been clicked.
    void select(SettingsTab tab);
    // Whether the form scrolls: only where the window is lower than its tab
    // asks for; otherwise the form takes the window's room as it is.
    void setFormScrolls(bool scrolls);
    // The height that shows the tab bar and the whole of the selected tab's
    // form at the width, as laid out with the font in use; 0 before a tab is
    // selected.
    int heightForWholeTab(int width) const;

    void customTabViewDidSelectItemWithTag(CustomTabView* tabView, int tag) override;

signals:
    // A tab's form is shown, also when the tab was selected already.
    void tabSelected(SettingsTab tab);
    // The shown tab asks for another height beyond its form.
    void tabHeightChanged();

private:
    // Above the tab bar, and below the form.
    static constexpr int verticalMargin = 10;
    // From the tab bar's bottom to the form's top, the separator between.
    static constexpr int formTop = 15;
    static constexpr int separatorTop = 5;

    void setChild(SettingsChildViewController* child);

    QList<SettingsTabPage> m_pages;
    CustomTabView* m_customTabView;
    QScrollArea* m_scroller;
    QWidget* m_containerView;
    QPointer<SettingsChildViewController> m_child;
};

} // namespace orvel
