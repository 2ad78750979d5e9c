/*
 * Builds a settings menu from the state of the account, the previous capture and the desktop icons
 * at the moment of the call. Most entries pass through forward(), which calls a method of the
 * delegate; the desktop icons and quitting are handled here. While the menu is up, the global hot
 * keys are unregistered. The entries call back into this object, so it must outlive their use.
 */
#include "app/menubar/MainSettingsMenuManager.h"

#include "app/controls/AppColors.h"
#include "OrvelShared/foundation/strings/Strings.h"

#include "OrvelUI/controls/ControlFactory.h"
#include "Platform/dispatch/MainQueue.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QWidgetAction>

namespace orvel {

MainSettingsMenuManager::MainSettingsMenuManager() = default;

QMenu* MainSettingsMenuManager::makeMenu()
{
    assertMainThread("MainSettingsMenuManager::makeMenu");
    // The menu gets no parent and nothing here deletes it, so the caller takes it over.
    auto* menu = new QMenu;
    menu->setObjectName(QStringLiteral("mainSettingsMenu"));
    // The method pointer is captured by value because it is used at the click, long after this
    // function has returned.
    const auto item = [&](const char* key, void (MainSettingsMenuManagerDelegate::*command)()) {
        return m_menuHelper->menuItem(Strings::text(QLatin1String(key)), [this, command] { forward(command); }, menu);
    };
    const auto shortcutItem = [&](const char* key, void (MainSettingsMenuManagerDelegate::*command)(),
                                  ShortcutKey shortcut) {
        return m_menuHelper->menuItem(Strings::text(QLatin1String(key)), [this, command] { forward(command); },
                                      shortcut, menu);
    };

    // Signed in, the account's row is there before its profile arrives, so
    // that the entries below never move under the pointer between openings.
    if (const std::optional<User> user = m_userAccountStore->currentUser())
        menu->addAction(itemForTitle(user->email, menu));
    else if (m_userAccountStore->isLoggedIn())
        menu->addAction(itemForTitle(Strings::text(QStringLiteral("main_menu_account_awaited")), menu));
    // Signed out, this separator comes first in the menu; QMenu by default hides leading and
    // doubled separators, so no stray line shows.
    menu->addSeparator();
    menu->addAction(item("main_menu_settings", &MainSettingsMenuManagerDelegate::settingsPressed));
    menu->addSeparator();
    QAction* previousSelection = shortcutItem("main_menu_previous_selection",
                                              &MainSettingsMenuManagerDelegate::capturePreviousSelectionPressed,
                                              ShortcutKey::capturePreviousArea);
    // Decided once, here: a menu kept open or reused doesn't follow a selection made later. When
    // the entry is hidden, the separators around it collapse into one.
    previousSelection->setVisible(m_previousCaptureService->previousSelectionRect().has_value());
    menu->addAction(previousSelection);
    menu->addSeparator();
    menu->addAction(shortcutItem("main_menu_capture_window", &MainSettingsMenuManagerDelegate::captureWindowPressed,
                                 ShortcutKey::captureWindow));
    menu->addSeparator();
    menu->addAction(shortcutItem("main_menu_record_window", &MainSettingsMenuManagerDelegate::recordWindowPressed,
                                 ShortcutKey::recordWindow));
    menu->addSeparator();
    menu->addAction(item("main_menu_social_image_editor", &MainSettingsMenuManagerDelegate::socialImageEditorPressed));
    menu->addSeparator();
    // The label names what a click will do, not the present state: icons hidden gives the "show"
    // text.
    const char* desktopIconsKey = m_desktopIconsService->iconsHidden() ? "main_menu_show_desktop_icons"
                                                                      : "main_menu_hide_desktop_icons";
    menu->addAction(m_menuHelper->menuItem(Strings::text(QLatin1String(desktopIconsKey)),
                                           [this] { showDesktopIconsPressed(); }, menu));
    // Linux installs updates through the package manager: no update item.
    menu->addSeparator();
    menu->addAction(item("main_menu_logout", &MainSettingsMenuManagerDelegate::logoutPressed));
    menu->addSeparator();
    menu->addAction(m_menuHelper->menuItem(Strings::text(QStringLiteral("main_menu_quit")), [this] { quitPressed(); },
                                           menu));

    // Each menu brings its own pair of connections, and hiding must follow showing, or the hot
    // keys stay unregistered.
    connect(menu, &QMenu::aboutToShow, this, [this] { m_globalHotKeysService->unregisterHotKeys(); });
    connect(menu, &QMenu::aboutToHide, this, [this] { m_globalHotKeysService->registerHotKeys(); });
    return menu;
}

// The delegate is looked up at the click, so one set after the menu was built still gets the
// command; with none, the click does nothing.
void MainSettingsMenuManager::forward(void (MainSettingsMenuManagerDelegate::*command)())
{
    if (MainSettingsMenuManagerDelegate* delegate = m_delegate.get())
        (delegate->*command)();
}

void MainSettingsMenuManager::showDesktopIconsPressed()
{
    // Read once, before the change, so that the tracked value and the branch agree: with icons
    // showing, hidden is false, hideIcons is tracked as true and the icons are then hidden.
    const bool hidden = m_desktopIconsService->iconsHidden();
    m_analyticsService->track(ActionType::hideDesktopIcons, {{ActionProperty::hideIcons, !hidden}});
    if (hidden)
        m_desktopIconsService->showIcons();
    else
        m_desktopIconsService->hideIcons();
}

// Ends the event loop, not the process: code after the application's exec() still runs.
void MainSettingsMenuManager::quitPressed()
{
    QCoreApplication::quit();
}

QWidgetAction* MainSettingsMenuManager::makeSectionHeaderMenuItem(const QString& title, QObject* parent)
{
    auto* header = new QWidget;
    header->setFixedHeight(26);
    auto* label = new QLabel(title, header);
    // A title containing markup characters is shown as typed instead of being read as rich text.
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(12);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, AppColors::appSettingsHeaderColor());
    label->setPalette(palette);
    auto* layout = new QHBoxLayout(header);
    layout->setContentsMargins(10, 5, 10, 0);
    layout->addWidget(label, 0, Qt::AlignTop);

    auto* item = new QWidgetAction(parent);
    // The action takes ownership of the header, which is why that was made without a parent; the
    // action itself belongs to the given parent.
    item->setDefaultWidget(header);
    return item;
}

} // namespace orvel
