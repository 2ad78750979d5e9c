/*
 * Keeps a top-level window as tall as the settings tab it shows. Signals from the tabbed
 * controller lead to fitToTab, which measures the form, caps the height by the screen's room and
 * by the height reserved when the window was shown, and lets the form scroll if it is cut.
 * showEvent measures again, sets that reserve from the tallest tab and moves the window onto its
 * screen. Both paths share m_tab, m_wholeTabHeights and m_heightShown, so a measurement has to be
 * stored before a height is worked out from it.
 */
#include "app/settings/SettingsWindowController.h"

#include "app/controls/FixedSizeWindow.h"
#include "app/controls/WindowCloseKeys.h"
#include "app/controls/WindowFrameRoom.h"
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
    // Kept for tallestHeight, which has to go through all tabs, not just the one shown.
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
    connect(m_tabbedViewController, &SettingsTabbedViewController::tabHeightChanged, this, [this] { fitToTab(m_tab); });
    // Selecting comes after the connections, so that a tabSelected sent by this first choice
    // reaches fitToTab. The page that compares lowest is taken, wherever it stands in the list.
    if (!pages.isEmpty()) {
        const auto first = std::min_element(
            pages.cbegin(), pages.cend(), [](const SettingsTabPage& a, const SettingsTabPage& b) { return a.tab < b.tab; });
        m_tabbedViewController->select(first->tab);
    }
}

void SettingsWindowController::fitToTab(SettingsTab tab)
{
    m_tab = tab;
    m_wholeTabHeights[tab] = m_tabbedViewController->heightForWholeTab(windowWidth);
    const VerticalRoom free = room();
    const int wanted = tabHeight(tab);
    // With the top at 100, the room ending at 900 and 700 reserved, the top can be kept up to
    // max(700, 800) = 800. A tab that wants 850 in a room 870 high thus gets 800 and scrolls.
    const int height = std::min({wanted, free.height(), heightKeepingTheTop(free)});
    m_tabbedViewController->setFormScrolls(height < wanted);
    // The scrolling is set before this return, since a tab may need another setting at an
    // unchanged height.
    if (this->height() == height)
        return;
    QRect frame = geometry();
    frame.setSize(QSize(windowWidth, height));
    // Titled and closable, not resizable by people.
    setFixedSize(frame.size());
    // Before the window shows, its size is enough; showEvent decides the position.
    if (!isVisible())
        return;
    // The top edge stays unless the bottom would leave the room.
    frame.moveTop(std::min(frame.top(), free.bottom - height));
    setGeometry(frame);
}

int SettingsWindowController::tabHeight(SettingsTab tab) const
{
    const auto measured = m_wholeTabHeights.find(tab);
    // A form measured at 340 in a tab of 300 counts 340; a tab not measured yet counts its 300.
    int height = std::max(settingsTabFrameHeight(tab), measured == m_wholeTabHeights.end() ? 0 : measured->second);
    const SettingsChildViewController* shown = m_tabbedViewController->childViewController();
    if (tab == m_tab && shown)
        height += shown->heightBeyondForm();
    return height;
}

// The room it was placed with, or all the room below its top where a tab
// measured later turned out taller.
int SettingsWindowController::heightKeepingTheTop(const VerticalRoom& free) const
{
    // Until the first showing this is the largest int, which sets no limit in fitToTab.
    if (!isVisible())
        return m_heightShown;
    return std::max(m_heightShown, free.bottom - geometry().top());
}

// Placed anywhere, the window is moved whole onto its screen's available
// area, high enough that its tallest tab fits below its top edge.
void SettingsWindowController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    const VerticalRoom free = room();
    // Laid out as shown, with the font the window shows.
    m_wholeTabHeights[m_tab] = m_tabbedViewController->heightForWholeTab(windowWidth);
    // Needs the measurement just stored, because tallestHeight reads it through tabHeight.
    m_heightShown = tallestHeight();
    const int height = std::min(tabHeight(m_tab), m_heightShown);
    m_tabbedViewController->setFormScrolls(height < tabHeight(m_tab));
    setFixedSize(windowWidth, height);
    const QRect available = screen()->availableGeometry();
    const QMargins frame = frameMargins();
    QRect placed = geometry();
    // For a top at 700, a room from 30 to 1000 and a reserve of 600, the window moves up to 400.
    // The outer max lets the top edge win if the two limits conflict.
    placed.moveTop(std::max(free.top, std::min(placed.top(), free.bottom - m_heightShown)));
    placed.moveLeft(std::max(available.left() + frame.left(),
                             std::min(placed.left(), available.right() + 1 - frame.right() - placed.width())));
    setGeometry(placed);
}

SettingsWindowController::VerticalRoom SettingsWindowController::room() const
{
    const QScreen* shown = screen();
    const QRect available = shown->availableGeometry();
    const QMargins frame = frameMargins();
    // QRect::bottom() is the last line inside, hence the + 1. On a screen 1080 high that is wholly
    // available, with a frame of 5 below, the bottom is min(1075, 1030) = 1030.
    return {available.top() + frame.top(),
            std::min(available.bottom() + 1 - frame.bottom(),
                     shown->geometry().bottom() + 1 - minimumBottomDistance)};
}

QMargins SettingsWindowController::frameMargins() const
{
    return WindowFrameRoom::frameMargins(*this);
}

// The tallest tab as far as the room allows.
int SettingsWindowController::tallestHeight() const
{
    int tallest = 0;
    for (const SettingsTab tab : m_tabs)
        tallest = std::max(tallest, tabHeight(tab));
    return std::min(tallest, room().height());
}

// The frame is centred with the window.
QSize SettingsWindowController::sizeToCentre()
{
    const QMargins frame = frameMargins();
    // Counts the tallest tab rather than the current one, so that centring already leaves room for
    // a change of tab.
    return QSize(width() + frame.left() + frame.right(),
                 std::max(height(), tallestHeight()) + frame.top() + frame.bottom());
}

void SettingsWindowController::closeEvent(QCloseEvent* event)
{
    // Sent while the window is still in use by the line below, so a directly connected slot must
    // not delete it at once.
    emit windowWillClose();
    QWidget::closeEvent(event);
}

QList<SettingsTabPage> settingsTabPages()
{
    // Each entry holds a factory, so making the list builds no form.
    return {{SettingsTab::general, [] { return new SettingsGeneralViewController; }},
            {SettingsTab::menuBar, [] { return new SettingsMenuBarViewController; }},
            {SettingsTab::screenshots, [] { return new SettingsScreenshotsViewController; }},
            {SettingsTab::screencasts, [] { return new SettingsScreencastsViewController; }},
            {SettingsTab::shortcuts, [] { return new SettingsShortcutsViewController; }},
            {SettingsTab::text, [] { return new SettingsTextViewController; }},
            {SettingsTab::advanced, [] { return new SettingsAdvancedViewController; }}};
}

} // namespace orvel
