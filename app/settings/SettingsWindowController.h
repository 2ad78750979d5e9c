#pragma once

#include "app/controls/MiniaturizableWindowController.h"
#include "app/settings/SettingsTabPage.h"

#include <QList>
#include <QWidget>

namespace orvel {

class SettingsTabbedViewController;

// The settings window: the given tabs, opening on the first of them in tab
// order. Its width is fixed; its height is the selected tab's. It opens with
// room below for its tallest tab, so that a change of tab keeps its top edge,
// and its tab bar, where they are.
class SettingsWindowController final : public QWidget, public MiniaturizableWindowController {
    Q_OBJECT

public:
    static constexpr int windowWidth = 500;
    // A taller tab grows the window downwards but keeps its bottom this far
    // above the screen's bottom, growing it upwards instead.
    static constexpr int minimumBottomDistance = 50;

    explicit SettingsWindowController(QList<SettingsTabPage> pages);

    QWidget* window() override { return this; }
    SettingsTabbedViewController* tabbedViewController() const { return m_tabbedViewController; }

signals:
    // The window is closing; its owner lets it go.
    void windowWillClose();

protected:
    void closeEvent(QCloseEvent* event) override;
    QSize sizeToCentre() override;

private:
    void fitToTab(SettingsTab tab);

    QList<SettingsTab> m_tabs;
    SettingsTabbedViewController* m_tabbedViewController;
};

// The tabs that the application's settings window offers.
QList<SettingsTabPage> settingsTabPages();

} // namespace orvel
