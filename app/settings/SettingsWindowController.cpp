#include "app/settings/SettingsWindowController.h"

#include "app/controls/FixedSizeWindow.h"
#include "app/controls/WindowCloseKeys.h"
#include "OrvelShared/foundation/strings/Strings.h"
#include "app/settings/SettingsAdvancedViewController.h"
#include "app/settings/SettingsGeneralViewController.h"
#include "app/settings/SettingsMenuBarViewController.h"
#include "app/settings/SettingsScreencastsViewController.h"
#include "app/settings/SettingsScreenshotsViewController.h"
#include "app/settings/SettingsShortcutsViewController.h"
#include "app/settings/SettingsTabbedViewController.h"
#include "app/settings/SettingsTextViewController.h"

#include <QCloseEvent>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace orvel {

SettingsWindowController::SettingsWindowController(QList<SettingsTabPage> pages)
    : QWidget(nullptr, Qt::Window), m_tabbedViewController(new SettingsTabbedViewController(pages, this))
{
    for (const SettingsTabPage& page : pages)
        m_tabs.append(page.tab);
    // Titled and closable only: the window keeps the size of its tab.
    FixedSizeWindow::askForCloseButtonOnly(*this);
    WindowCloseKeys::closeOnKeys(*this);
    setWindowTitle(Strings::text(QStringLiteral("main_settings_window_title")));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabbedViewController);
    connect(m_tabbedViewController, &SettingsTabbedViewController::tabSelected, this, &SettingsWindowController::fitToTab);
    if (!pages.isEmpty()) {
        const auto first = std::min_element(
            pages.cbegin(), pages.cend(), [](const SettingsTabPage& a, const SettingsTabPage& b) { return a.tab < b.tab; });
        m_tabbedViewController->select(first->tab);
    }
}

void SettingsWindowController::fitToTab(SettingsTab tab)
{
    const int height = settingsTabFrameHeight(tab);
    if (this->height() == height)
        return;
    QRect frame = geometry();
    frame.setSize(QSize(windowWidth, height));
    // Titled and closable, not resizable by people.
    setFixedSize(frame.size());
    if (!isVisible())
        return;
    const int lowestBottom = screen()->geometry().bottom() + 1 - minimumBottomDistance;
    if (frame.bottom() + 1 > lowestBottom)
        frame.moveBottom(lowestBottom - 1);
    setGeometry(frame);
}

QSize SettingsWindowController::sizeToCentre()
{
    int tallest = height();
    for (const SettingsTab tab : m_tabs)
        tallest = std::max(tallest, settingsTabFrameHeight(tab));
    return QSize(width(), tallest);
}

void SettingsWindowController::closeEvent(QCloseEvent* event)
{
    emit windowWillClose();
    QWidget::closeEvent(event);
}

QList<SettingsTabPage> settingsTabPages()
{
    return {{SettingsTab::general, [] { return new SettingsGeneralViewController; }},
            {SettingsTab::menuBar, [] { return new SettingsMenuBarViewController; }},
            {SettingsTab::screenshots, [] { return new SettingsScreenshotsViewController; }},
            {SettingsTab::screencasts, [] { return new SettingsScreencastsViewController; }},
            {SettingsTab::shortcuts, [] { return new SettingsShortcutsViewController; }},
            {SettingsTab::text, [] { return new SettingsTextViewController; }},
            {SettingsTab::advanced, [] { return new SettingsAdvancedViewController; }}};
}

} // namespace orvel
