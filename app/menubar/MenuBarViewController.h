#pragma once

#include "app/core/utilities/WeakDelegate.h"
#include "app/core/hotkeys/HotKeySettingsService.h"
#include "app/core/AppScreenCaptureHelperService.h"
#include "app/library/ThumbnailsService.h"
#include "app/menubar/CaptureDragProvider.h"
#include "app/menubar/CaptureListModel.h"
#include "app/menubar/MenuBarViewControllerDelegate.h"
#include "app/menubar/MenuBarViewModel.h"
#include "app/controls/ModeSelectionViewDelegate.h"
#include "app/onboarding/TutorialManager.h"
#include "app/menubar/MenuBarSharingServiceManager.h"

#include "OrvelShared/foundation/logging/LogService.h"
#include "Platform/container/ServiceContainer.h"
#include "Platform/memory/UnusedMemoryRelease.h"
#include "Platform/reactive/Cancellable.h"

#include <QCache>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <memory>

class QLabel;

namespace orvel {

class ActivateTutorialView;
class CaptureListView;
class EditableSearchField;
class HoverButton;
class MenuModeSelectionView;
class TutorialView;

// The content of the status item's popover while someone is signed in: the
// three capture-mode buttons, the gear button, the selection buttons (Edit,
// More, Share) beside the search field and its status line, and the list of
// captures in two columns. The window holds no state of the list: it draws
// the view model's subjects and hands it what the user does. Clicks and keys
// act through the view model; an action carried out on a capture closes the
// popover. Main thread.
class MenuBarViewController : public QWidget, public ModeSelectionViewDelegate {
    Q_OBJECT

public:
    static constexpr QSize contentSize{350, 520};
    static constexpr int listTop = 120;

    MenuBarViewController(std::shared_ptr<MenuBarViewModel> viewModel, std::unique_ptr<TutorialManager> tutorialManager,
                          std::unique_ptr<MenuBarSharingServiceManager> sharingServicesManager,
                          QWidget* parent = nullptr);
    ~MenuBarViewController() override;

    template<class Delegate>
    void setDelegate(Delegate* delegate) { m_delegate.set(delegate); }

    MenuBarViewModel& viewModel() { return *m_viewModel; }
    TutorialManager& tutorialManager() { return *m_tutorialManager; }
    MenuBarSharingServiceManager& sharingServicesManager() { return *m_sharingServicesManager; }

    // False while the window asks a question the popover must stay open for.
    bool shouldClosePopover() const { return m_viewModel->shouldClosePopover(); }
    void modeSelectionView(AnyModeSelectionView& view, CaptureModeType mode) override;

    // The row of the cell the list's commands act on: the keyboard's cell,
    // or else the one under the mouse pointer.
    std::optional<int> hoveredItemIndexPath() const;
    // The window comes to the front and the list takes the keyboard.
    void makeListFirstResponder();
    void showSharingServicePicker(const QList<QUrl>& fileURLs, const QPoint& globalAnchor);

    // The parts, for the application and its tests.
    CaptureListView& collectionView() const { return *m_collectionView; }
    HoverButton& settingsButton() const { return *m_settingsButton; }
    HoverButton& editButton() const { return *m_editButton; }
    HoverButton& moreButton() const { return *m_moreButton; }
    HoverButton& shareButton() const { return *m_shareButton; }
    EditableSearchField& searchField() const { return *m_searchField; }
    QLabel& statusTextField() const { return *m_statusTextField; }
    MenuModeSelectionView& modeSelectionView() const { return *m_modeSelectionView; }
    QWidget* backgroundView() const;
    // How long the thumbnails outlive a hiding: an opening soon after shows
    // them at once, a popover left closed gives their memory back.
    void setThumbnailKeepTime(std::chrono::milliseconds keepTime);
    // The pixels of the thumbnails kept for cells out of sight or gone.
    int keptThumbnailKilobytes() const { return m_thumbnails.totalCost(); }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setupViews();
    void setupLayout();
    void setupKeyboardOrder();
    void setupBindings();
    void fillCell(int row, MenuBarItemCell& cell);
    void applyItemUpdate(const MenuBarItemUpdateViewModel& update);
    void applySelectionUpdates(const QList<SelectionItemUpdate>& updates);
    void updateBackgroundView();
    // A search that matches nothing says so over the empty list.
    void updateNoMatches();
    // The buttons' symbols and the words over an empty search take the
    // colours of the palette's look.
    void updateColors();
    void showMoreMenu(const std::shared_ptr<ActionMenu>& menu);
    void clickCell(const std::shared_ptr<ScreenCapture>& capture, const QUrl& fileURL);
    bool pressFocusedButton(const QKeyEvent& event);
    bool actOnKeyboardCell(const QKeyEvent& event);
    ItemClickModifier clickModifier() const;
    QScreen* screenUnderPointer() const;
    static void showEnabledState(HoverButton& button);
    HoverButton* makeSelectionButton(const QString& imageName, void (MenuBarViewController::*action)());
    void didSelectSettings();
    void didSelectEditOnMenuBar();
    void didSelectMoreOnMenuBar();
    void didSelectShareOnMenuBar();
    void dropThumbnails();

    std::shared_ptr<MenuBarViewModel> m_viewModel;
    std::unique_ptr<TutorialManager> m_tutorialManager;
    std::unique_ptr<MenuBarSharingServiceManager> m_sharingServicesManager;
    LazyInjected<LogService> m_logService{QStringLiteral("logService")};
    LazyInjected<AppScreenCaptureHelperService> m_screencaptureHelper{QStringLiteral("screenCaptureHelperService")};
    LazyInjected<ThumbnailsService> m_thumbnailService{QStringLiteral("thumbnailsService")};
    LazyInjected<HotKeySettingsService> m_hotKeysSettingsService{QStringLiteral("hotkeySettingsService")};
    CaptureDragProvider m_dragProvider;
    WeakDelegate<MenuBarViewControllerDelegate> m_delegate;

    CaptureListModel m_listModel;
    CaptureListView* m_collectionView = nullptr;
    HoverButton* m_settingsButton = nullptr;
    QWidget* m_buttonsStackView = nullptr;
    HoverButton* m_editButton = nullptr;
    HoverButton* m_moreButton = nullptr;
    HoverButton* m_shareButton = nullptr;
    QWidget* m_searchFieldWrapper = nullptr;
    EditableSearchField* m_searchField = nullptr;
    QLabel* m_statusTextField = nullptr;
    MenuModeSelectionView* m_modeSelectionView = nullptr;
    TutorialView* m_tutorialView = nullptr;
    ActivateTutorialView* m_activeTutorialView = nullptr;
    QLabel* m_noMatchesLabel = nullptr;

    // The modifier keys of the last click on a cell.
    Qt::KeyboardModifiers m_keyboardModifiers;
    // Where the share menu of a cell's share button opens.
    QPoint m_shareAnchor;
    // Thumbnails at cell size, by file and modification time.
    QCache<QString, QPixmap> m_thumbnails;
    UnusedMemoryRelease m_thumbnailRelease;
    // The menu on screen, kept while it shows.
    std::shared_ptr<ActionMenu> m_shownMenu;
    CancellableSet m_cancellables;
};

} // namespace orvel
