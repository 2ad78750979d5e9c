#pragma once

#include "app/controls/MiniaturizableWindowController.h"
#include "app/settings/SettingsTabPage.h"

#include <QList>
#include <QMargins>
#include <QWidget>

#include <limits>
#include <map>

namespace orvel {

class SettingsTabbedViewController;

// The settings window: the given tabs, opening on the first of them in tab
// order. Its width is fixed; its height is the selected tab's, or more where
// the tab's form as laid out with the font in use is taller, as far as the
// screen's available area has room for it with the window's frame (a taller
// form scrolls). It opens whole on that area with room below for its tallest
// tab, so that a change of tab keeps its top edge, and its tab bar, where
// they are.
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
    void showEvent(QShowEvent* event) override;
    QSize sizeToCentre() override;

private:
    // Where the window's content may lie on its screen, top and bottom edges
    // (the bottom one past the last line).
    struct VerticalRoom {
        int top;
        int bottom;
        int height() const { return bottom - top; }
    };

    void fitToTab(SettingsTab tab);
    // The height the tab takes with room enough: its own, or its whole form's
    // where that is taller (as far as measured: tabs not shown yet count
    // their own), and for the shown tab what it asks for beyond its form.
    int tabHeight(SettingsTab tab) const;
    // The greatest height that keeps the window's top where it is.
    int heightKeepingTheTop(const VerticalRoom& free) const;
    VerticalRoom room() const;
    QMargins frameMargins() const;
    int tallestHeight() const;

    QList<SettingsTab> m_tabs;
    SettingsTab m_tab = SettingsTab::general;
    // Each tab's whole height as measured when it was last shown.
    std::map<SettingsTab, int> m_wholeTabHeights;
    // The greatest height the window takes from its showing on: the room it
    // was placed with, so that no later tab moves its top edge, also once
    // the window manager's frame turns out lower than assumed.
    int m_heightShown = std::numeric_limits<int>::max();
    SettingsTabbedViewController* m_tabbedViewController;
};

// The tabs that the application's settings window offers.
QList<SettingsTabPage> settingsTabPages();

} // namespace orvel
