#pragma once

#include "app/core/analytics/AnalyticsService.h"
#include "app/core/settings/InputSettingsService.h"
#include "app/core/settings/SettingsService.h"
#include "app/core/system/UserNotificationsService.h"
#include "app/core/AppScreenCaptureHelperService.h"
#include "app/library/OCRItemsService.h"
#include "app/library/PasteboardInputService.h"
#include "app/library/ScreenCaptureStoreService.h"
#include "app/menubar/ActionMenuDelegate.h"
#include "app/menubar/ActionsMenuCreator.h"
#include "app/menubar/CaptureListQueue.h"
#include "app/menubar/MenuBarItemTypeFormatter.h"
#include "app/menubar/MenuBarItemUpdateViewModel.h"
#include "app/menubar/MenuBarItemViewModel.h"
#include "app/menubar/MenuBarViewRouter.h"
#include "app/core/actions/ScreenCaptureActionsDelegate.h"
#include "app/core/actions/ScreenCaptureActionsService.h"
#include "app/sharing/ShareService.h"

#include "OrvelShared/cloud/ShareState.h"
#include "OrvelShared/foundation/account/UserAccountStoreService.h"
#include "OrvelShared/foundation/logging/LogService.h"
#include "Platform/container/ServiceContainer.h"
#include "Platform/reactive/Subject.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUrl>

#include <optional>

class QScreen;
class QWidget;

namespace orvel {

// The state and logic behind the popover's list of captures. It mirrors the
// library newest first, narrows it by the search text, turns single changes
// of captures into cell updates, builds the cells' view models, keeps the
// multi-selection, runs the item actions and keyboard commands, and reports
// text recognition as a status line. Captures are known by file URL, never by
// position: positions are looked up in the visible list when needed, and a
// position or URL that is no longer there is ignored. One instance per run,
// made and used on the main thread; the view controller subscribes to its
// subjects.
class MenuBarViewModel final : public QObject, public ActionMenuDelegate, public ScreenCaptureActionsDelegate {
    Q_OBJECT

public:
    // Selections of at least this many captures are deleted after a question.
    static constexpr int deleteConfirmationCount = 6;
    static constexpr std::chrono::milliseconds statusThrottleInterval{2000};

    MenuBarViewModel();
    ~MenuBarViewModel() override;

    MenuBarViewRouter& router() { return m_router; }

    // MARK: Subjects
    const CurrentValueSubject<QList<QUrl>>& allItems() const { return m_allItems; }
    const CurrentValueSubject<QList<QUrl>>& visibleItems() const { return m_visibleItems; }
    const CurrentValueSubject<bool>& shouldReloadItems() const { return m_shouldReloadItems; }
    const PassthroughSubject<MenuBarItemUpdateViewModel>& itemUpdate() const { return m_itemUpdate; }
    const PassthroughSubject<CaptureModeType>& captureModeUpdate() const { return m_captureModeUpdate; }
    const PassthroughSubject<QList<QUrl>>& shareActionItemUpdate() const { return m_shareActionItemUpdate; }
    const PassthroughSubject<QUrl>& screenCaptureActionExecuted() const { return m_screenCaptureActionExecuted; }
    const PassthroughSubject<std::shared_ptr<ActionMenu>>& moreContextMenuFired() const { return m_moreContextMenuFired; }
    // The view controller writes the search field's text here on every change.
    const CurrentValueSubject<QString>& searchString() const { return m_searchString; }
    const CurrentValueSubject<QString>& statusString() const { return m_statusString; }
    const CurrentValueSubject<bool>& searchEnabled() const { return m_searchEnabled; }
    const CurrentValueSubject<bool>& selectionMode() const { return m_selectionMode; }
    const CurrentValueSubject<QSet<QUrl>>& selectedItems() const { return m_selectedItems; }
    const PassthroughSubject<QList<SelectionItemUpdate>>& selectedItemsUpdate() const { return m_selectedItemsUpdate; }
    // The captures the buttons above the list act on: the selection, or
    // without one the cell the keyboard is on.
    const CurrentValueSubject<QList<QUrl>>& barItems() const { return m_barItems; }

    // MARK: The list
    int numberOfItems() const { return int(m_visibleItems.value().size()); }
    // The view model of the cell at the position; none for a position outside
    // the visible list or a file the library no longer holds.
    std::optional<MenuBarItemViewModel> cellViewModel(int indexPath);
    // The position of the file in the visible list.
    std::optional<int> indexPath(const QUrl& fileURL) const;
    // Asks the share service whether a capture in the unknown state is
    // uploaded: once per capture while the application runs.
    void checkRemoteShareState(const MenuBarItemViewModel& cell);
    std::shared_ptr<ActionMenu> actionsMenu(const std::shared_ptr<ScreenCapture>& capture, ShareState state);
    std::shared_ptr<ActionMenu> actionsMenu(const QList<QUrl>& fileURLs, bool forSelection);
    // Stores the mode and reports the mode stored then.
    void selectCaptureMode(CaptureModeType mode);
    bool shouldClosePopover() const { return !m_router.modalWindowPresented().value(); }
    void searchActivated();
    // The window the view model's questions belong to.
    void setPresentingWindow(QWidget* window) { m_presentingWindow = window; }

    // MARK: Item actions
    void itemClicked(const std::shared_ptr<ScreenCapture>& capture);
    void actionButtonPressed(const MenuBarItemViewModel& cell, MenuBarItemActionState state);
    // The buttons above the list, on barItems().
    void editSelectedItems(QScreen* screen);
    void shareSelectedItems();
    void moreButtonPressed();
    std::shared_ptr<ActionMenu> moreMenuForSelectedItems();
    void edit(const QList<QUrl>& fileURLs, QScreen* screen);
    void actionMenu(ActionMenu& menu, const MenuAction& action) override;
    void screenCaptureActions(ScreenCaptureAction action,
                              const QList<std::shared_ptr<ScreenCapture>>& captures) override;

    // MARK: Selection
    void didSelectItem(const std::shared_ptr<ScreenCapture>& capture, int indexPath, ItemClickModifier modifier);
    void selectRange(int indexPath);
    void exitSelectionMode();
    void selectAllVisibleItems();
    bool isItemSelected(int indexPath) const;
    // The capture of the cell the keyboard is on, none while it is on none.
    void setKeyboardItem(const std::optional<QUrl>& fileURL) { m_keyboardItem.send(fileURL); }

    // MARK: Keyboard commands
    void performHoveredItemAction(HoveredItemAction action, std::optional<int> indexPath, QScreen* screen);
    void deleteSelectedItems(QWidget* window);
    void pasteFromPasteboard();

private:
    void subscribe();
    Publisher<bool> visibleListTrigger() const;
    // Sorts the library off the main thread; the sorted list arrives on a later turn.
    void updateItems(const QSet<QUrl>& urls, bool shouldReload);
    // Narrows the library by the search off the main thread; the list arrives on a later turn.
    void makeVisibleItems(const QList<QUrl>& library, const QString& searchText);
    void handleItemUpdate(const ScreenCaptureItemUpdate& update, const QSet<QUrl>& urls);
    void sendSelectionChanges(const QSet<QUrl>& previous, const QSet<QUrl>& current);
    std::optional<QUrl> urlAt(int indexPath) const;
    // The captures as the library lists them, newest first; those it no
    // longer holds are left out.
    QList<QUrl> inListOrder(const QSet<QUrl>& items) const;
    std::shared_ptr<ActionMenu> actionsMenu(const QList<ActionsMenuCreator::CaptureAndState>& captures,
                                            bool forSelection);
    // Deletes the files, first asking when that many are many or when they
    // would be removed instead of moved to the Trash.
    void deleteItems(const QList<QUrl>& fileURLs, QWidget* window);
    void copyLink(const std::shared_ptr<ScreenCapture>& capture, ShareState state);
    void trackSelection(ScreenCaptureAction action, const QString& trigger, const ScreenCapture& capture);

    MenuBarViewRouter m_router;
    Injected<LogService> m_logService{QStringLiteral("logService")};
    Injected<ScreenCaptureStoreService> m_store{QStringLiteral("screenCaptureStoreService")};
    Injected<InputSettingsService> m_inputSettings{QStringLiteral("inputSettingsService")};
    Injected<UserAccountStoreService> m_userAccountService{QStringLiteral("userAccountStoreService")};
    Injected<SettingsService> m_settingsService{QStringLiteral("settingsService")};
    ActionsMenuCreator m_actionsMenuCreator;
    Injected<ScreenCaptureActionsService> m_screenCaptureActions{QStringLiteral("screenCaptureActionsService")};
    Injected<PasteboardInputService> m_pasteboardInputService{QStringLiteral("pasteboardInputService")};
    Injected<UserNotificationsService> m_notificationsService{QStringLiteral("userNotificationsService")};
    Injected<AnalyticsService> m_analytics{QStringLiteral("analyticsService")};
    Injected<AppScreenCaptureHelperService> m_screenCaptureHelperService{QStringLiteral("screenCaptureHelperService")};
    Injected<OCRItemsService> m_ocrItemsService{QStringLiteral("ocrItemsService")};
    LazyInjected<ShareService> m_shareService{QStringLiteral("shareService")};
    MenuBarItemTypeFormatter m_menuItemTypeFormatter;

    CurrentValueSubject<QList<QUrl>> m_allItems;
    CurrentValueSubject<QList<QUrl>> m_visibleItems;
    CurrentValueSubject<bool> m_shouldReloadItems{true};
    PassthroughSubject<MenuBarItemUpdateViewModel> m_itemUpdate;
    PassthroughSubject<CaptureModeType> m_captureModeUpdate;
    PassthroughSubject<QList<QUrl>> m_shareActionItemUpdate;
    PassthroughSubject<QUrl> m_screenCaptureActionExecuted;
    PassthroughSubject<std::shared_ptr<ActionMenu>> m_moreContextMenuFired;
    CurrentValueSubject<QString> m_searchString;
    CurrentValueSubject<QString> m_statusString;
    CurrentValueSubject<bool> m_searchEnabled{true};
    CurrentValueSubject<bool> m_selectionMode{false};
    CurrentValueSubject<QSet<QUrl>> m_selectedItems;
    PassthroughSubject<QList<SelectionItemUpdate>> m_selectedItemsUpdate;
    CurrentValueSubject<std::optional<QUrl>> m_keyboardItem;
    CurrentValueSubject<QList<QUrl>> m_barItems;

    // The library's files as the store last published them, and whether the
    // sort of them still to arrive reloads the visible list.
    QSet<QUrl> m_libraryURLs;
    bool m_reloadAfterSort = false;
    CaptureListQueue m_sorting{QStringLiteral("com.orvel.MenuBar.sorting")};
    CaptureListQueue m_searching{QStringLiteral("com.orvel.MenuBar.searching")};
    // Where each visible capture is, for lookups by URL.
    QHash<QUrl, int> m_positions;
    // The captures whose remote state was asked for in this run.
    QSet<QUrl> m_remotelyCheckedItems;
    QPointer<QWidget> m_presentingWindow;
    CancellableSet m_cancellables;
};

} // namespace orvel
