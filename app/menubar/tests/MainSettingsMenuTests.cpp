/*
 * Checks the gear menu built by MainSettingsMenuManager: its entries and their order, the
 * account's row, the shortcuts shown and what the commands set off. A test first puts the services
 * of the environment into the state it needs and then calls makeMenu(); a later state is looked at
 * through a second menu. Entries are mostly found by their localised title and triggered without a
 * click. The effects are read back from the recording delegate or from the environment's services.
 */
#include "app/menubar/MainSettingsMenuManager.h"
#include "app/menubar/tests/MenuBarTestEnvironment.h"

#include "app/capture/PreviousSelectionService.h"
#include "app/core/hotkeys/HotKeySettingsService.h"
#include "OrvelShared/foundation/strings/Strings.h"

#include <QLabel>
#include <QMenu>
#include <QWidgetAction>

#include <gtest/gtest.h>

namespace orvel {
namespace {

// Records the commands the gear menu hands on.
class RecordingSettingsDelegate : public QObject, public MainSettingsMenuManagerDelegate {
public:
    void settingsPressed() override { commands.append(QStringLiteral("settings")); }
    void capturePreviousSelectionPressed() override { commands.append(QStringLiteral("previous")); }
    void captureWindowPressed() override { commands.append(QStringLiteral("captureWindow")); }
    void recordWindowPressed() override { commands.append(QStringLiteral("recordWindow")); }
    void socialImageEditorPressed() override { commands.append(QStringLiteral("social")); }
    void logoutPressed() override { commands.append(QStringLiteral("logout")); }

    // Kept in order of arrival, so one comparison shows a command that is missing, doubled or sent
    // to the wrong method.
    QStringList commands;
};

class MainSettingsMenuTest : public tests::MenuBarTestEnvironment {
protected:
    // The entries' titles, "-" for separators and "header: …" for the account.
    static QStringList entries(QMenu& menu)
    {
        QStringList list;
        for (QAction* entry : menu.actions()) {
            // The kind of an entry is tested before its text, because the account's row has a text
            // too: its address would otherwise be listed as a title. For other entries only the
            // part before a tab counts, as a shortcut may follow it. Visibility is not looked at,
            // so hidden entries are listed as well.
            if (entry->isSeparator())
                list.append(QStringLiteral("-"));
            else if (qobject_cast<QWidgetAction*>(entry))
                list.append(QStringLiteral("header"));
            else
                list.append(entry->text().section(QLatin1Char('\t'), 0, 0));
        }
        return list;
    }
    // Gives the first entry whose title, without the shortcut, equals the localised text of the
    // key, or null when there is none. Callers that use the result directly rely on the entry
    // being there.
    static QAction* entry(QMenu& menu, const char* key)
    {
        for (QAction* action : menu.actions()) {
            if (action->text().section(QLatin1Char('\t'), 0, 0) == Strings::text(QLatin1String(key)))
                return action;
        }
        return nullptr;
    }
    HotKeySettingsService& hotKeySettings() const
    {
        // Shortcuts are set on the service in the shared container; the test's own manager is not
        // told of them.
        return *ServiceContainer::shared().resolve<HotKeySettingsService>(QStringLiteral("hotkeySettingsService"));
    }

    MainSettingsMenuManager m_manager;
};

TEST_F(MainSettingsMenuTest, TheEntriesComeInOrderWithTheAccountFirst)
{
    account->email = QStringLiteral("ada@example.com");
    // The caller owns the menu that makeMenu() returns.
    std::unique_ptr<QMenu> menu(m_manager.makeMenu());
    // The expected titles come from the same string table as the lookup in entry(), so the test is
    // not tied to one language.
    const auto text = [](const char* key) { return Strings::text(QLatin1String(key)); };
    EXPECT_EQ(entries(*menu), (QStringList{QStringLiteral("header"), QStringLiteral("-"), text("main_menu_settings"),
                                           QStringLiteral("-"), text("main_menu_previous_selection"), QStringLiteral("-"),
                                           text("main_menu_capture_window"), QStringLiteral("-"),
                                           text("main_menu_record_window"), QStringLiteral("-"),
                                           text("main_menu_social_image_editor"), QStringLiteral("-"),
                                           text("main_menu_hide_desktop_icons"), QStringLiteral("-"),
                                           text("main_menu_logout"), QStringLiteral("-"), text("main_menu_quit")}));
}

// Right after a start the profile may come seconds after the sign-in: the
// account's row is there meanwhile, so that a menu opened before it and one
// opened after have their entries in the same places under the pointer.
TEST_F(MainSettingsMenuTest, TheAccountsRowIsThereWhileItsProfileIsAwaitedSoNoEntryMoves)
{
    struct Case {
        const char* name;
        bool signedIn;
        // None while signed in stands for a profile that has not arrived yet.
        std::optional<QString> email;
        // The first row's text; none where the menu starts with a separator.
        std::optional<QString> accountRow;
    };
    // The first case supplies the position that the second is measured against, so a signed-in
    // case with a profile has to stay in front.
    const Case cases[] = {
        {"the profile arrived", true, QStringLiteral("ada@example.com"), QStringLiteral("ada@example.com")},
        {"the profile awaited", true, std::nullopt, QStringLiteral("Signed in")},
        {"signed out", false, std::nullopt, std::nullopt},
    };
    std::optional<QRect> settingsWhereTheProfileArrived;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        account->setSignedIn(test.signedIn);
        account->email = test.email;
        std::unique_ptr<QMenu> menu(m_manager.makeMenu());
        QAction* first = menu->actions().constFirst();
        if (test.accountRow) {
            EXPECT_TRUE(qobject_cast<QWidgetAction*>(first));
            EXPECT_EQ(first->text(), *test.accountRow);
        } else {
            EXPECT_TRUE(first->isSeparator());
        }
        // Without the account's row the entries below it may sit elsewhere, so only the signed-in
        // cases are compared.
        if (!test.signedIn)
            continue;
        // The geometry is relative to the menu and can be asked for without opening it.
        const QRect settings = menu->actionGeometry(entry(*menu, "main_menu_settings"));
        // The first signed-in case stores its rectangle and then trivially equals it; the real
        // comparison happens in the second.
        if (!settingsWhereTheProfileArrived)
            settingsWhereTheProfileArrived = settings;
        EXPECT_EQ(settings, *settingsWhereTheProfileArrived);
    }
}

TEST_F(MainSettingsMenuTest, ThePreviousSelectionEntryIsThereButHiddenWithoutOne)
{
    std::unique_ptr<QMenu> without(m_manager.makeMenu());
    // Stops the test here if the entry is missing, since the next line dereferences it. Hidden and
    // absent are different results: the entry must exist either way.
    ASSERT_NE(entry(*without, "main_menu_previous_selection"), nullptr);
    EXPECT_FALSE(entry(*without, "main_menu_previous_selection")->isVisible());

    ServiceContainer::shared()
        .resolve<PreviousSelectionService>(QStringLiteral("previousSelectionService"))
        ->setPreviousSelectionRect(QRectF(10, 10, 200, 100));
    // Built after the selection was stored, so that its entry starts out with the selection known.
    std::unique_ptr<QMenu> with(m_manager.makeMenu());
    EXPECT_TRUE(entry(*with, "main_menu_previous_selection")->isVisible());
}

TEST_F(MainSettingsMenuTest, CaptureEntriesShowTheirStoredShortcuts)
{
    // Key code 21 with command and shift is expected as "Ctrl+Shift+4", so the command modifier is
    // written as Ctrl. Code 500 is expected as "Ctrl+?": the key becomes a question mark while the
    // modifier stays. No combination at all leaves the shortcut's text empty.
    hotKeySettings().setKeyCombo(KeyCombo(21, CarbonModifier::command | CarbonModifier::shift), ShortcutKey::captureWindow);
    hotKeySettings().setKeyCombo(KeyCombo(500, CarbonModifier::command), ShortcutKey::recordWindow);
    hotKeySettings().setKeyCombo(std::nullopt, ShortcutKey::capturePreviousArea);
    std::unique_ptr<QMenu> menu(m_manager.makeMenu());
    // Takes everything after the first tab, which is empty both for a title without a tab and for
    // one that ends with it.
    const auto shortcut = [&](const char* key) { return entry(*menu, key)->text().section(QLatin1Char('\t'), 1); };
    EXPECT_EQ(shortcut("main_menu_capture_window"), QStringLiteral("Ctrl+Shift+4"));
    EXPECT_EQ(shortcut("main_menu_record_window"), QStringLiteral("Ctrl+?"));
    EXPECT_EQ(shortcut("main_menu_previous_selection"), QString());
}

TEST_F(MainSettingsMenuTest, GlobalHotKeysAreOffWhileTheMenuIsOpen)
{
    std::unique_ptr<QMenu> menu(m_manager.makeMenu());
    // popup() returns at once, unlike exec(), so the test can look at the hot keys while the menu
    // is open.
    menu->popup(QPoint(100, 100));
    EXPECT_FALSE(hotKeys->enabled);
    menu->hide();
    EXPECT_TRUE(hotKeys->enabled);
}

TEST_F(MainSettingsMenuTest, TheDesktopIconsEntryTogglesTheIconsAndSaysWhichWay)
{
    std::unique_ptr<QMenu> menu(m_manager.makeMenu());
    // The title names what a click will do: with the icons visible it offers to hide them, and
    // after that to show them.
    entry(*menu, "main_menu_hide_desktop_icons")->trigger();
    EXPECT_TRUE(desktopIcons->hidden);
    EXPECT_EQ(std::get<bool>(analytics->events.back().properties.at(ActionProperty::hideIcons)), true);

    // A new menu is needed to look for the other title, since the first was built while the icons
    // were visible.
    std::unique_ptr<QMenu> again(m_manager.makeMenu());
    entry(*again, "main_menu_show_desktop_icons")->trigger();
    EXPECT_FALSE(desktopIcons->hidden);
    // Both directions are tracked as the same event; only the hideIcons property, which carries
    // the new state, tells them apart.
    EXPECT_EQ(analytics->events.back().event, ActionType::hideDesktopIcons);
    EXPECT_EQ(std::get<bool>(analytics->events.back().properties.at(ActionProperty::hideIcons)), false);
}

TEST_F(MainSettingsMenuTest, CommandsGoToTheDelegateWhileItIsThere)
{
    auto delegate = std::make_unique<RecordingSettingsDelegate>();
    // The manager gets a plain pointer, so the delegate remains the test's to destroy.
    m_manager.setDelegate(delegate.get());
    std::unique_ptr<QMenu> menu(m_manager.makeMenu());
    // trigger() also works on a hidden entry, so the previous-selection command needs no stored
    // selection here.
    for (const char* key : {"main_menu_settings", "main_menu_previous_selection", "main_menu_capture_window",
                            "main_menu_record_window", "main_menu_social_image_editor", "main_menu_logout"})
        entry(*menu, key)->trigger();
    EXPECT_EQ(delegate->commands, (QStringList{QStringLiteral("settings"), QStringLiteral("previous"),
                                               QStringLiteral("captureWindow"), QStringLiteral("recordWindow"),
                                               QStringLiteral("social"), QStringLiteral("logout")}));
    // The delegate goes without setDelegate() being called again. The same menu is still alive,
    // and triggering its entry must then do nothing; a call through the old pointer could crash.
    delegate.reset();
    entry(*menu, "main_menu_settings")->trigger();
}

TEST_F(MainSettingsMenuTest, ASectionHeaderShowsItsTitleOverTheMenusWidth)
{
    QMenu menu;
    QWidgetAction* header = MainSettingsMenuManager::makeSectionHeaderMenuItem(QStringLiteral("Camera"), &menu);
    menu.addAction(header);
    QWidget* body = header->defaultWidget();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->height(), 26);
    const QList<QLabel*> labels = body->findChildren<QLabel*>();
    // Exactly one label is expected, which also makes constFirst() valid below.
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.constFirst()->text(), QStringLiteral("Camera"));
    EXPECT_EQ(labels.constFirst()->font().pixelSize(), 12);
}

} // namespace
} // namespace orvel
