/*
 * Shows the capture list with its mode buttons, selection buttons and search field, and passes
 * clicks, keys and search text to the view model. Changes come back through the subscriptions made
 * in setupBindings, which reload the list, update filled cells, open menus or ask the delegate to
 * open or close the popover. Cells are filled on request from the view model, with thumbnails kept
 * in a cache that outlives a short hiding. The view itself holds the keyboard focus for the list,
 * so the order of the checks in keyPressEvent decides what a key does.
 */
#include "app/menubar/MenuBarViewController.h"

#include "app/controls/AppColors.h"
#include "app/core/hotkeys/KeyPress.h"
#include "app/menubar/CaptureListView.h"
#include "app/menubar/ListShortcuts.h"
#include "app/menubar/MenuBarImages.h"
#include "app/menubar/MenuModeSelectionView.h"
#include "app/onboarding/TutorialViews.h"
#include "app/sharing/SharingServicePicker.h"

#include "OrvelShared/foundation/extensions/StandardOutput.h"
#include "OrvelShared/foundation/strings/Strings.h"
#include "OrvelUI/buttons/ButtonFactory.h"
#include "OrvelUI/controls/ControlFactory.h"
#include "OrvelUI/hover/HoverButton.h"
#include "OrvelUI/search/EditableSearchField.h"
#include "Platform/dispatch/MainQueue.h"
#include "Platform/memory/FreedMemory.h"

#include <QCursor>
#include <QDateTime>
#include <QFileInfo>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace orvel {

namespace {

// The thumbnail cache's budget, in kilobytes of pixels: the thumbnails of a
// few screenfuls around the cells in sight, so that scrolling back or opening
// again soon shows them at once, while a scroll through thousands keeps no
// more.
constexpr int thumbnailCacheKilobytes = 16 * 1024;
// How long the thumbnails are kept once hideEvent has marked them unused; showing the view again
// before then keeps them.
constexpr std::chrono::seconds thumbnailKeepTime(30);
constexpr int selectionButtonSide = 24;
constexpr int searchFieldHeight = 29;

// The modification time is part of the key, so a file saved again under the same name misses the
// cache and gets a new thumbnail. A change from 1000 to 2000 milliseconds turns a key ending in
// #1000 into one ending in #2000; the old entry is simply never asked for again.
QString thumbnailKey(const QUrl& fileURL)
{
    const QDateTime modified = QFileInfo(fileURL.toLocalFile()).lastModified();
    return fileURL.toString() + QLatin1Char('#') + QString::number(modified.toMSecsSinceEpoch());
}

int kilobytes(const QPixmap& pixmap)
{
    // Four bytes are counted for a pixel. A 200 by 150 thumbnail gives 120000 bytes, or 117
    // kilobytes, so about 140 of them fit the budget of 16384. The 64-bit product can't overflow
    // for large images, and the minimum of 1 keeps tiny ones from counting as free.
    return qMax(1, int(qint64(pixmap.width()) * pixmap.height() * 4 / 1024));
}

} // namespace

MenuBarViewController::MenuBarViewController(std::shared_ptr<MenuBarViewModel> viewModel,
                                             std::unique_ptr<TutorialManager> tutorialManager,
                                             std::unique_ptr<MenuBarSharingServiceManager> sharingServicesManager,
                                             QWidget* parent)
    : QWidget(parent),
      m_viewModel(std::move(viewModel)),
      m_tutorialManager(std::move(tutorialManager)),
      m_sharingServicesManager(std::move(sharingServicesManager)),
      m_thumbnailRelease(thumbnailKeepTime, [this] { dropThumbnails(); })
{
    assertMainThread("MenuBarViewController::MenuBarViewController");
    setObjectName(QStringLiteral("menuBarView"));
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(contentSize);
    m_thumbnails.setMaxCost(thumbnailCacheKilobytes);
    m_viewModel->setPresentingWindow(this);
    // The order of these calls matters: the layout and the tab order need the widgets, and the
    // bindings come last because their sinks write to the widgets and the list.
    setupViews();
    setupLayout();
    setupKeyboardOrder();
    setupBindings();
}

MenuBarViewController::~MenuBarViewController()
{
    // The subscriptions go before the views they write to.
    m_cancellables.clear();
}

// MARK: - Views

HoverButton* MenuBarViewController::makeSelectionButton(const QString& imageName,
                                                       void (MenuBarViewController::*action)())
{
    const QSize iconSize(20, 20);
    // The member pointer lets one helper serve three buttons with different actions. The image
    // name also becomes the object name.
    HoverButton* button = defaultSquaredButton<HoverButton>(menuBarBitmapImage(imageName, iconSize), AppColors::appTextColor(),
                                                            [this, action] { (this->*action)(); }, this);
    button->setObjectName(imageName);
    button->setFixedSize(selectionButtonSide, selectionButtonSide);
    button->setIconSize(iconSize);
    // Reached by Tab only: a click leaves the keyboard with the list or the
    // search field.
    button->setFocusPolicy(Qt::TabFocus);
    button->setOnHover([](HoverButton& hovered, bool isHovered) {
        // A disabled button keeps its look.
        if (!hovered.isEnabled())
            return;
        if (isHovered) {
            // A widget owns its graphics effect and deletes the old one when another is set, so
            // repeated hovering doesn't pile up effects. Passing null on leaving removes the fade.
            auto* fade = new QGraphicsOpacityEffect(&hovered);
            fade->setOpacity(0.7);
            hovered.setGraphicsEffect(fade);
        } else {
            hovered.setGraphicsEffect(nullptr);
        }
    });
    return button;
}

// Reads the button's present state, so it has to be called after setEnabled. It also replaces a
// fade left by hovering, since a widget has one effect at a time.
void MenuBarViewController::showEnabledState(HoverButton& button)
{
    // The icon is tinted in the text colour, which the style's disabled form
    // of an icon leaves nearly as it is: a disabled button is faded instead.
    if (button.isEnabled()) {
        button.setGraphicsEffect(nullptr);
        return;
    }
    auto* faded = new QGraphicsOpacityEffect(&button);
    faded->setOpacity(disabledButtonOpacity);
    button.setGraphicsEffect(faded);
}

void MenuBarViewController::setupViews()
{
    m_settingsButton = defaultTypedButton<HoverButton>(menuBarImage(QStringLiteral("ic-settings")),
                                                       [this] { didSelectSettings(); }, this);
    m_settingsButton->setObjectName(QStringLiteral("settingsButton"));
    m_settingsButton->setFixedSize(25, 25);
    m_settingsButton->setIconSize(QSize(22, 22));
    m_settingsButton->setFocusPolicy(Qt::TabFocus);
    m_settingsButton->setOnHover([](HoverButton& button, bool isHovered) {
        button.setIcon(menuBarImage(isHovered ? QStringLiteral("ic-settings_highlighted_light")
                                              : QStringLiteral("ic-settings")));
    });

    m_modeSelectionView = new MenuModeSelectionView(
        [this] {
            // The delegate is looked up at each call because it is set after construction; until
            // then the answer is that nothing is being recorded.
            const MenuBarViewControllerDelegate* delegate = m_delegate.get();
            return delegate && delegate->isRecordingScreencast();
        },
        this);
    m_modeSelectionView->setDelegate(this);

    m_editButton = makeSelectionButton(QStringLiteral("menu_bar_edit"), &MenuBarViewController::didSelectEditOnMenuBar);
    m_moreButton = makeSelectionButton(QStringLiteral("menu_bar_more"), &MenuBarViewController::didSelectMoreOnMenuBar);
    m_shareButton = makeSelectionButton(QStringLiteral("menu_bar_share"), &MenuBarViewController::didSelectShareOnMenuBar);
    m_buttonsStackView = new QWidget(this);
    m_buttonsStackView->setObjectName(QStringLiteral("buttonsStackView"));
    auto* buttons = new QHBoxLayout(m_buttonsStackView);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(5);
    buttons->addWidget(m_editButton);
    // The spacer is 3 - 5 = -2 wide. Set against the layout's own spacing of 5, it leaves 3
    // between edit and more, while more and share stay 5 apart.
    buttons->addSpacing(3 - 5);
    buttons->addWidget(m_moreButton);
    buttons->addWidget(m_shareButton);

    m_searchFieldWrapper = new QWidget(this);
    m_searchFieldWrapper->setObjectName(QStringLiteral("searchFieldWrapper"));
    m_searchField = new EditableSearchField(m_searchFieldWrapper);
    m_searchField->setObjectName(QStringLiteral("searchField"));
    m_searchField->setFixedHeight(searchFieldHeight);
    m_searchField->setFrame(false);
    // The rounded well behind the field is its background.
    QPalette searchPalette = m_searchField->palette();
    searchPalette.setColor(QPalette::Base, Qt::transparent);
    m_searchField->setPalette(searchPalette);
    auto* wrapper = new QVBoxLayout(m_searchFieldWrapper);
    wrapper->setContentsMargins(0, 0, 0, 0);
    wrapper->addWidget(m_searchField);
    // Lets eventFilter see the field gain focus, which is what tells the view model that a search
    // begins.
    m_searchField->installEventFilter(this);

    m_statusTextField = labelTextField(QStringLiteral("Recognized: "), this);
    m_statusTextField->setObjectName(QStringLiteral("statusTextField"));
    QFont statusFont = m_statusTextField->font();
    statusFont.setPixelSize(10);
    m_statusTextField->setFont(statusFont);
    QPalette statusPalette = m_statusTextField->palette();
    statusPalette.setColor(QPalette::WindowText, QColor(142, 142, 147));
    m_statusTextField->setPalette(statusPalette);
    m_statusTextField->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_collectionView = new CaptureListView(m_listModel, this);
    // From here on the list model calls fillCell when it needs the content of a row, so whatever
    // fillCell uses must exist before the list is first loaded.
    m_listModel.setCellFiller([this](int row, MenuBarItemCell& cell) { fillCell(row, cell); });
    m_listModel.setDragData([this](const QUrl& fileURL) { return m_dragProvider.mimeData(fileURL); });
    m_collectionView->setItemMenuProvider([this](const QModelIndex& index) -> QMenu* {
        const MenuBarItemCell* cell = m_listModel.cell(index.row());
        // The member shares ownership of the menu while it is open. The list gets only a raw
        // pointer, and an update may give the cell another menu in the meantime.
        m_shownMenu = cell ? cell->actionMenu() : nullptr;
        return m_shownMenu && !m_shownMenu->isEmpty() ? m_shownMenu.get() : nullptr;
    });
    connect(m_collectionView, &CaptureListView::keyboardRowChanged, this, [this] {
        const std::optional<int> row = m_collectionView->keyboardRow();
        // The view model remembers the file rather than the row, since rows shift when the list
        // changes. A row outside the list gives an empty URL, and no keyboard row gives nullopt.
        m_viewModel->setKeyboardItem(row ? std::optional(m_listModel.fileURLs().value(*row)) : std::nullopt);
    });
    connect(m_collectionView, &CaptureListView::cellClicked, this, [this](int row, Qt::KeyboardModifiers modifiers) {
        // Stored before the click, because the click ends in clickCell, which reads the modifiers
        // from this member.
        m_keyboardModifiers = modifiers;
        if (MenuBarItemCell* cell = m_listModel.cell(row))
            cell->click();
    });
    connect(m_collectionView, &CaptureListView::actionButtonPressed, this, [this](int row) {
        if (MenuBarItemCell* cell = m_listModel.cell(row))
            cell->pressActionButton();
    });
    connect(m_collectionView, &CaptureListView::shareButtonPressed, this, [this](int row, const QRect& buttonRect) {
        // Stored before the press is passed on: the cell's callback carries no position and opens
        // the picker at this point. The button's rectangle is in viewport coordinates and has to
        // be mapped to the screen.
        m_shareAnchor = m_collectionView->viewport()->mapToGlobal(buttonRect.topLeft());
        if (MenuBarItemCell* cell = m_listModel.cell(row))
            cell->pressShareButton();
    });

    // Both tutorial views and the label are children of the viewport, so they lie over the list's
    // own area. They start hidden; updateBackgroundView and updateNoMatches decide which is seen.
    m_tutorialView = new TutorialView(m_collectionView->viewport());
    m_activeTutorialView = new ActivateTutorialView(m_collectionView->viewport());
    m_tutorialView->hide();
    m_activeTutorialView->hide();
    m_tutorialManager->listenTo(m_tutorialView);
    m_tutorialManager->listenTo(m_activeTutorialView);
    m_noMatchesLabel = new QLabel(m_collectionView->viewport());
    m_noMatchesLabel->setObjectName(QStringLiteral("noMatchesLabel"));
    m_noMatchesLabel->setAlignment(Qt::AlignCenter);
    m_noMatchesLabel->setWordWrap(true);
    // The label repeats what the user typed, so a search such as <b> must appear as text and not
    // be read as markup.
    m_noMatchesLabel->setTextFormat(Qt::PlainText);
    m_noMatchesLabel->setContentsMargins(16, 16, 16, 16);
    m_noMatchesLabel->hide();
    // The list lays out its viewport after this view's own resize: the
    // tutorial views follow the viewport itself.
    m_collectionView->viewport()->installEventFilter(this);
    updateColors();
}

void MenuBarViewController::setupLayout()
{
    const int width = contentSize.width();
    // The view has a fixed size, so positions are worked out once here and no resize handling
    // repeats them.
    m_collectionView->setGeometry(0, listTop, width, contentSize.height() - listTop);
    m_settingsButton->move(width - 10 - m_settingsButton->width(), 7);
    const QSize modeSize = m_modeSelectionView->sizeHint();
    m_modeSelectionView->setGeometry((width - modeSize.width()) / 2, 10, modeSize.width(), modeSize.height());
    m_buttonsStackView->adjustSize();
    // QRect::bottom() is one less than the true edge, hence the + 1. With a mode view 30 high at y
    // = 10, bottom() is 39, and the centre is 39 + 1 + 18 + 14 = 72. The field then starts at 72 -
    // 14 = 58, which is 18 below the edge at 40.
    const int rowCentre = m_modeSelectionView->geometry().bottom() + 1 + 18 + searchFieldHeight / 2;
    m_buttonsStackView->move(9, rowCentre - m_buttonsStackView->height() / 2);
    // right() needs the same + 1. A button row 80 wide starting at 9 has right() = 88, so the
    // field starts at 98 and runs to 9 short of the view's right edge.
    const int searchLeft = m_buttonsStackView->geometry().right() + 1 + 9;
    m_searchFieldWrapper->setGeometry(searchLeft, rowCentre - searchFieldHeight / 2, width - 9 - searchLeft,
                                      searchFieldHeight);
    const QRect search = m_searchFieldWrapper->geometry();
    m_statusTextField->setGeometry(search.left(), search.bottom() + 1 + 2, search.width(),
                                   m_statusTextField->sizeHint().height());
}

// Tab goes through the controls as they are read, line by line, and back to
// the list; a button without anything to act on is left out.
void MenuBarViewController::setupKeyboardOrder()
{
    QList<QWidget*> order;
    for (HoverButton* button : m_modeSelectionView->allButtons())
        order.append(button);
    order << m_settingsButton << m_editButton << m_moreButton << m_shareButton << m_searchField;
    // setTabOrder links two widgets at a time, so the chain is built from neighbouring pairs. A
    // new control is placed by its position in the list above.
    for (qsizetype index = 1; index < order.size(); ++index)
        QWidget::setTabOrder(order.at(index - 1), order.at(index));
}

// MARK: - Subscriptions

void MenuBarViewController::setupBindings()
{
    MenuBarViewModel& model = *m_viewModel;
    m_cancellables += model.visibleItems().sink([this](const QList<QUrl>& items) {
        printDebugLine(QStringLiteral("Reload collection view data"));
        updateBackgroundView();
        // A list whose first capture was not shown before opens at its top,
        // so that a new capture is in sight.
        const bool newCapture = !items.isEmpty() && m_listModel.rowCount() > 0 && !m_listModel.row(items.constFirst());
        // The test above compares with the rows shown so far, so it must come before this reload.
        // Going from A, B to C, A, B scrolls to the top; going from A, B to B does not, and
        // neither does the first fill, when there are no rows yet.
        m_listModel.reload(items);
        if (newCapture)
            m_collectionView->scrollToTop();
    });
    m_cancellables += model.itemUpdate().publisher().receiveOnMain().sink(
        [this](const MenuBarItemUpdateViewModel& update) { applyItemUpdate(update); });
    m_cancellables += model.shareActionItemUpdate().sink([this](const QList<QUrl>& fileURLs) {
        showSharingServicePicker(fileURLs, m_shareButton->mapToGlobal(QPoint(0, m_shareButton->height())));
    });
    // Reduced to the file URL so that this stream has the same type as the view model's and the
    // two can be merged: an action from either side closes the popover.
    const Publisher<QUrl> sharedLocally = m_sharingServicesManager->localShareActionExecuted().publisher().map(
        [](const LocalServiceAction& action) { return action.screenCapture->fileURL(); });
    m_cancellables += merge(sharedLocally, model.screenCaptureActionExecuted().publisher())
                          .receiveOnMain()
                          .sink([this](const QUrl&) {
                              if (MenuBarViewControllerDelegate* delegate = m_delegate.get())
                                  delegate->closePopover();
                          });
    m_cancellables += model.captureModeUpdate().sink([this](CaptureModeType) {
        if (MenuBarViewControllerDelegate* delegate = m_delegate.get())
            delegate->selectScreenAreaFromMenu();
    });
    m_cancellables += m_tutorialManager->tutorialStateChange().publisher().receiveOnMain().sink(
        [this](TutorialStateChange change) {
            // The tutorial state decides what lies behind the list, so it is refreshed on every
            // change; only the start of a tutorial also opens the popover.
            updateBackgroundView();
            MenuBarViewControllerDelegate* delegate = m_delegate.get();
            if (change == TutorialStateChange::started && delegate)
                delegate->showPopover();
        });
    m_cancellables += model.statusString().publisher().receiveOnMain().sink(
        [this](const QString& status) { m_statusTextField->setText(status); });
    m_cancellables += model.searchEnabled().sink([this](bool enabled) {
        m_searchField->setEnabled(enabled);
        // Clearing a field that has text fires textChanged, which sends the empty string to the
        // view model, so no search stays active behind a disabled field.
        if (!enabled)
            m_searchField->clear();
    });
    // An empty list doesn't scroll, as only a tutorial view or the label can be seen then. The
    // label depends on both the items and the search text, so both streams refresh it.
    m_cancellables += model.visibleItems().sink([this](const QList<QUrl>& items) {
        m_collectionView->setDisableScroll(items.isEmpty());
        updateNoMatches();
    });
    // A longer text that still matches nothing gives no new list.
    m_cancellables += model.searchString().sink([this](const QString&) { updateNoMatches(); });
    m_cancellables += model.selectedItemsUpdate().sink(
        [this](const QList<SelectionItemUpdate>& updates) { applySelectionUpdates(updates); });
    m_cancellables += model.barItems().sink([this](const QList<QUrl>& items) {
        // Editing takes exactly one capture, while the other two buttons take one or more. With
        // none all three are off, with one all are on, and with three only edit is off.
        m_editButton->setEnabled(items.size() == 1);
        m_moreButton->setEnabled(!items.isEmpty());
        m_shareButton->setEnabled(!items.isEmpty());
        for (HoverButton* button : {m_editButton, m_moreButton, m_shareButton})
            showEnabledState(*button);
    });
    m_cancellables += model.moreContextMenuFired().sink(
        [this](const std::shared_ptr<ActionMenu>& menu) { showMoreMenu(menu); });

    connect(m_searchField, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_viewModel->searchString().send(text); });
}

// Changes only a cell that is already filled. An update for another capture is dropped, because
// fillCell takes the values from the view model when that cell is needed.
void MenuBarViewController::applyItemUpdate(const MenuBarItemUpdateViewModel& update)
{
    // The cell that shows the capture now: positions may have moved since.
    MenuBarItemCell* cell = m_listModel.filledCell(update.fileURL());
    if (!cell)
        return;
    // The final branch takes any alternative not named before it as a duration text. A new kind of
    // update therefore needs a branch of its own, or it would land there if it has a text member.
    std::visit(
        [cell](const auto& change) {
            using Change = std::decay_t<decltype(change)>;
            if constexpr (std::is_same_v<Change, MenuBarItemUpdateType::ShareState>) {
                // The state and the menu change together, so the context menu fits the state the
                // cell shows.
                cell->setActionState(change.state);
                cell->setActionMenu(change.menu);
            } else if constexpr (std::is_same_v<Change, MenuBarItemUpdateType::ProgressText>) {
                cell->setProgressText(change.text);
            } else {
                cell->setDurationText(change.text);
            }
        },
        update.updateType.value);
}

void MenuBarViewController::applySelectionUpdates(const QList<SelectionItemUpdate>& updates)
{
    for (const SelectionItemUpdate& update : updates) {
        // The update names a position, which is translated with the URLs now in the list. value()
        // returns an empty URL for a position past the end instead of reading out of range.
        const QUrl url = m_listModel.fileURLs().value(update.indexPath);
        if (MenuBarItemCell* cell = m_listModel.filledCell(url))
            cell->setSelected(update.updateType == SelectionItemUpdateType::selected);
    }
}

// MARK: - Cells

void MenuBarViewController::fillCell(int row, MenuBarItemCell& cell)
{
    // The row may have no item behind it in the view model; the cell is then left as it is.
    const std::optional<MenuBarItemViewModel> item = m_viewModel->cellViewModel(row);
    if (!item)
        return;
    const QUrl url = item->screenCapture->fileURL();
    // The key is made before the load starts. If the file is saved again while its thumbnail is
    // being made, the result is stored under the old time, and the next fill loads it anew.
    const QString key = thumbnailKey(url);
    if (const QPixmap* cached = m_thumbnails.object(key)) {
        cell.setThumbnail(*cached);
    } else {
        // The thumbnail is requested in the size that the delegate's layout gives it in this row,
        // so the loaded image fits where it is painted.
        const MenuBarItemDelegate::Layout parts = MenuBarItemDelegate::layout(m_collectionView->cellRect(row));
        // Set before loadThumbnail is called, so that the callback is in place whenever the load
        // ends.
        cell.thumbnailLoaded = [this, key](const QPixmap& thumbnail) {
            // The cache takes ownership of the new pixmap and may delete older ones to stay within
            // its budget. Cells are given copies, which share the pixels and stay valid when an
            // entry is removed.
            m_thumbnails.insert(key, new QPixmap(thumbnail), kilobytes(thumbnail));
        };
        // The pixels of the screen the list is on, not of the one under the pointer.
        cell.loadThumbnail(m_thumbnailService.get(), url, parts.thumbnail.size(), m_collectionView->devicePixelRatioF());
    }
    cell.setActionState(item->actionState);
    cell.setProgressText(item->progressText);
    cell.setDurationText(item->itemDescriptionText);
    cell.setActionMenu(item->actionMenu);
    cell.setDateText(item->dateText());

    // The cell's callbacks below hold this weak pointer, so one that runs after the controller is
    // destroyed does nothing.
    const QPointer<MenuBarViewController> weakSelf(this);
    // The item is a copy from the time of filling, and its state may be old by the time of the
    // press. The cell therefore passes its current state along as an argument.
    cell.actionButtonPressed = [weakSelf, item = *item](MenuBarItemActionState state) {
        if (weakSelf)
            weakSelf->m_viewModel->actionButtonPressed(item, state);
    };
    cell.shareButtonPressed = [weakSelf, url] {
        if (weakSelf)
            weakSelf->showSharingServicePicker({url}, weakSelf->m_shareAnchor);
    };
    cell.singleClickPerformed = [weakSelf, capture = item->screenCapture, url] {
        if (weakSelf)
            weakSelf->clickCell(capture, url);
    };
    // The selection belongs to the view model, so a cell that is filled again after scrolling gets
    // its mark back from there.
    cell.setSelected(m_viewModel->isItemSelected(row));
    // Only for a capture the list rests on: each check reads the whole file,
    // asks the cloud service and records the answer, which a scroll through
    // a large library would otherwise do for every capture it passes.
    cell.seenAtRest = [weakSelf, item = *item] {
        if (weakSelf)
            weakSelf->m_viewModel->checkRemoteShareState(item);
    };
}

void MenuBarViewController::clickCell(const std::shared_ptr<ScreenCapture>& capture, const QUrl& fileURL)
{
    // The cell's position at the time of the click.
    const std::optional<int> row = m_listModel.row(fileURL);
    // The capture may have left the list since the cell was filled; the click is then ignored.
    if (!row)
        return;
    m_viewModel->didSelectItem(capture, *row, clickModifier());
    // Focus comes back from the search field, so that the next key acts on the list.
    makeListFirstResponder();
}

// Shift is tested first, so Ctrl+Shift counts as shift. The modifiers are those stored with the
// last click or key press, or read when the view was shown.
ItemClickModifier MenuBarViewController::clickModifier() const
{
    if (m_keyboardModifiers.testFlag(Qt::ShiftModifier))
        return ItemClickModifier::shift;
    if (m_keyboardModifiers.testFlag(Qt::ControlModifier))
        return ItemClickModifier::command;
    return ItemClickModifier::none;
}

// A pending tutorial goes before an empty library. While it is pending, the exit button is shown
// and the manager chooses between the two views; for an empty library, the activation view is
// shown without that button. In all other cases the background stays null, and both views are
// hidden.
void MenuBarViewController::updateBackgroundView()
{
    QWidget* background = nullptr;
    if (m_tutorialManager->isTutorialPending()) {
        m_activeTutorialView->exitTutorialButton()->show();
        background = m_tutorialManager->showsActivateTutorial() ? static_cast<QWidget*>(m_activeTutorialView)
                                                                : m_tutorialView;
    } else if (m_tutorialManager->isLibraryEmpty()) {
        m_activeTutorialView->exitTutorialButton()->hide();
        background = m_activeTutorialView;
    }
    m_tutorialView->setVisible(background == m_tutorialView);
    m_activeTutorialView->setVisible(background == m_activeTutorialView);
}

void MenuBarViewController::updateNoMatches()
{
    // The text is trimmed, so a search of spaces alone counts as no search and shows no message.
    // An empty list without a search is left to updateBackgroundView.
    const QString search = m_viewModel->searchString().value().trimmed();
    const bool nothingMatches = !search.isEmpty() && m_viewModel->visibleItems().value().isEmpty();
    if (nothingMatches)
        m_noMatchesLabel->setText(Strings::text(QStringLiteral("menubar_search_no_matches")).arg(search));
    m_noMatchesLabel->setVisible(nothingMatches);
}

QWidget* MenuBarViewController::backgroundView() const
{
    // isVisibleTo leaves out whether the popover itself is on screen, so the answer is the same
    // while the window is hidden.
    if (m_tutorialView->isVisibleTo(m_collectionView))
        return m_tutorialView;
    if (m_activeTutorialView->isVisibleTo(m_collectionView))
        return m_activeTutorialView;
    return nullptr;
}

std::optional<int> MenuBarViewController::hoveredItemIndexPath() const
{
    // A row chosen with the arrow keys goes before the row under the pointer, so a shortcut acts
    // on the cell the user moved to even if the mouse rests on another.
    if (const std::optional<int> row = m_collectionView->keyboardRow())
        return row;
    // This position goes only into the debug line; the row comes from the list.
    const QPoint location = QCursor::pos() - window()->geometry().topLeft();
    printDebugLine(QStringLiteral("location in window = (%1, %2)").arg(location.x()).arg(location.y()));
    return m_collectionView->hoveredRow();
}

QScreen* MenuBarViewController::screenUnderPointer() const
{
    return m_screencaptureHelper->screen(QCursor::pos());
}

// MARK: - Actions

void MenuBarViewController::didSelectSettings()
{
    m_viewModel->router().showMainSettingsMenu(m_settingsButton);
}

void MenuBarViewController::didSelectEditOnMenuBar()
{
    m_viewModel->editSelectedItems(screenUnderPointer());
}

// Opens nothing by itself: the view model answers through moreContextMenuFired with a finished
// menu, which showMoreMenu opens below the button.
void MenuBarViewController::didSelectMoreOnMenuBar()
{
    m_viewModel->moreButtonPressed();
}

// The view model answers with the files through shareActionItemUpdate, and the picker then opens
// below the share button.
void MenuBarViewController::didSelectShareOnMenuBar()
{
    m_viewModel->shareSelectedItems();
}

void MenuBarViewController::modeSelectionView(AnyModeSelectionView&, CaptureModeType mode)
{
    m_viewModel->selectCaptureMode(mode);
}

void MenuBarViewController::showMoreMenu(const std::shared_ptr<ActionMenu>& menu)
{
    // popup returns while the menu is still open, so the member has to keep the menu alive after
    // the caller's pointer is gone.
    m_shownMenu = menu;
    menu->popup(m_moreButton->mapToGlobal(QPoint(0, m_moreButton->height())));
}

void MenuBarViewController::showSharingServicePicker(const QList<QUrl>& fileURLs, const QPoint& globalAnchor)
{
    // Created on the heap because popup returns at once. The picker asks the sharing manager for
    // its entries and is deleted after it hides; its parent deletes it if the view goes first.
    auto* picker = new SharingServicePicker(fileURLs, m_sharingServicesManager.get(), this);
    // Chosen entries run before the menu goes.
    connect(picker, &QMenu::aboutToHide, picker, &QObject::deleteLater);
    picker->popup(globalAnchor);
}

void MenuBarViewController::makeListFirstResponder()
{
    // The window is activated before the focus is set, since focus given to a widget in an
    // inactive window takes effect only when that window becomes active.
    if (QWidget* popover = window(); popover != this || isWindow()) {
        popover->raise();
        popover->activateWindow();
    }
    // The focus goes to this view and not to the list widget, because the list's keys are handled
    // in keyPressEvent here.
    setFocus(Qt::OtherFocusReason);
}

// MARK: - Events

void MenuBarViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Marks the thumbnails as used again, so a drop waiting since the last hiding doesn't empty
    // the cells now on screen.
    m_thumbnailRelease.partInUse();
    // The shadow is added at the first showing and found again at later ones, so it is made only
    // once.
    if (!m_modeSelectionView->graphicsEffect()) {
        auto* shadow = new QGraphicsDropShadowEffect(m_modeSelectionView);
        shadow->setColor(QColor(0, 0, 0, 128));
        shadow->setOffset(0, 2);
        shadow->setBlurRadius(4);
        m_modeSelectionView->setGraphicsEffect(shadow);
    }
    m_modeSelectionView->refreshFromScene();
    makeListFirstResponder();
    // Asks the system for the keys held now: a modifier pressed before the view had the focus sent
    // it no key event. It also replaces what the last click left behind.
    m_keyboardModifiers = QGuiApplication::queryKeyboardModifiers();
}

void MenuBarViewController::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Selection and keyboard row don't outlast the popover, so the next showing starts without
    // either.
    m_viewModel->exitSelectionMode();
    m_collectionView->clearKeyboardRow();
    // Nobody waits for the thumbnails still being made.
    m_listModel.dropLoadingCells();
    // From here the keep time runs; if it ends before another showing, dropThumbnails is called.
    m_thumbnailRelease.partUnused();
}

void MenuBarViewController::setThumbnailKeepTime(std::chrono::milliseconds keepTime)
{
    m_thumbnailRelease.setKeepTime(keepTime);
}

// Nobody sees the thumbnails until the next showing, which makes them again
// for the cells then on screen.
void MenuBarViewController::dropThumbnails()
{
    // Pixmaps share their pixels between copies, so the cache and the cells both have to let go
    // before memory is freed. Only then is there something to give back to the system.
    m_thumbnails.clear();
    m_listModel.clearCells();
    returnFreedMemoryToSystemInBackground();
}

void MenuBarViewController::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    makeListFirstResponder();
    // A press that no child widget handled also ends selection mode, after the focus has gone back
    // to the list.
    m_viewModel->exitSelectionMode();
}

void MenuBarViewController::keyPressEvent(QKeyEvent* event)
{
    // The checks run from the most specific to the most general: a focused button, the shortcuts
    // from the settings, plain keys that move the keyboard row, Return and Delete on that row, and
    // last Escape. A shortcut set to one of the later keys therefore wins over its fixed meaning.
    if (pressFocusedButton(*event)) {
        event->accept();
        return;
    }
    const std::optional<KeyCombo> combo = KeyPress::keyCombo(*event);
    const std::optional<ShortcutKey> shortcut = combo ? ListShortcuts::match(*m_hotKeysSettingsService, *combo)
                                                      : std::nullopt;
    if (!shortcut) {
        if (event->modifiers() == Qt::NoModifier && m_collectionView->moveKeyboardRow(event->key())) {
            event->accept();
            return;
        }
        if (actOnKeyboardCell(*event)) {
            event->accept();
            return;
        }
        // Keys without a meaning here are accepted all the same, so they don't travel on to the
        // parent widget.
        if (event->key() != Qt::Key_Escape) {
            event->accept();
            return;
        }
        // Escape leaves selection mode; outside it, the popover closes.
        const bool selecting = m_viewModel->selectionMode().value();
        // Whether selection mode was on is read before this call, which would change the answer.
        // Escape with a modifier held doesn't leave the mode.
        if (event->modifiers() == Qt::NoModifier)
            m_viewModel->exitSelectionMode();
        // An event that isn't accepted goes on to the parent, which is how Escape gets to the
        // popover. In selection mode it is accepted, so a first Escape ends the mode and a second
        // one closes.
        event->setAccepted(selecting);
        return;
    }
    // Found once for the whole switch; the edit, copy, delete and select commands pass it on
    // together with the row.
    QScreen* screen = screenUnderPointer();
    switch (*shortcut) {
    case ShortcutKey::editHoveredItem:
        m_viewModel->performHoveredItemAction(HoveredItemAction::edit, hoveredItemIndexPath(), screen);
        break;
    case ShortcutKey::copyHoveredItem:
        m_viewModel->performHoveredItemAction(HoveredItemAction::copy, hoveredItemIndexPath(), screen);
        break;
    case ShortcutKey::deleteHoveredItem:
        m_viewModel->performHoveredItemAction(HoveredItemAction::delete_, hoveredItemIndexPath(), screen);
        break;
    case ShortcutKey::selectHoveredItem:
        m_viewModel->performHoveredItemAction(HoveredItemAction::select, hoveredItemIndexPath(), screen);
        break;
    case ShortcutKey::selectAllVisibleItems:
        m_viewModel->selectAllVisibleItems();
        break;
    case ShortcutKey::deleteSelectedItems:
        m_viewModel->deleteSelectedItems(this);
        break;
    case ShortcutKey::pasteFromPasteboardToItems:
        m_viewModel->pasteFromPasteboard();
        break;
    // A shortcut from the settings that has no command for the list does nothing, but its event is
    // still accepted below.
    default:
        break;
    }
    event->accept();
}

// Return on a button reached by Tab presses it, as Space does.
bool MenuBarViewController::pressFocusedButton(const QKeyEvent& event)
{
    // Enter on the numeric keypad carries the keypad modifier, which is masked out so that it
    // works like Return. Any other modifier, as in Shift+Return, leaves the key to the later
    // checks.
    const Qt::KeyboardModifiers held = event.modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier);
    if ((event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter) || held != Qt::KeyboardModifiers())
        return false;
    auto* button = qobject_cast<QAbstractButton*>(focusWidget());
    // The focus widget may be no button at all, such as the search field, in which case the cast
    // gives null. Disabled buttons are refused too.
    if (!button || !isAncestorOf(button) || !button->isEnabled())
        return false;
    // Shows the button pressed for a moment and then clicks it, so the action runs after this
    // handler has returned.
    button->animateClick();
    return true;
}

// Return on the keyboard's cell is a click on it, with the click's
// modifiers; Delete deletes it as the list's delete command does.
bool MenuBarViewController::actOnKeyboardCell(const QKeyEvent& event)
{
    const std::optional<int> row = m_collectionView->keyboardRow();
    if (!row)
        return false;
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (MenuBarItemCell* cell = m_listModel.cell(*row)) {
            // The same order as for a mouse click: clickCell reads the modifiers from the member,
            // so Shift+Return is treated like a click with Shift held.
            m_keyboardModifiers = event.modifiers();
            cell->click();
        }
        // The key counts as handled even if the row has no cell, so it isn't looked at further.
        return true;
    case Qt::Key_Delete:
        // Delete with a modifier is not taken here; keyPressEvent then accepts it without deleting
        // anything.
        if (event.modifiers() != Qt::NoModifier)
            return false;
        m_viewModel->performHoveredItemAction(HoveredItemAction::delete_, row, screenUnderPointer());
        return true;
    default:
        return false;
    }
}

bool MenuBarViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_searchField && event->type() == QEvent::FocusIn)
        m_viewModel->searchActivated();
    if (watched == m_collectionView->viewport() && event->type() == QEvent::Resize) {
        // All three overlays are resized, hidden ones included, so whichever is shown next already
        // fits the viewport.
        const QRect viewport = m_collectionView->viewport()->rect();
        m_tutorialView->setGeometry(viewport);
        m_activeTutorialView->setGeometry(viewport);
        m_noMatchesLabel->setGeometry(viewport);
    }
    // The events are only observed: the base class result lets the field and the viewport handle
    // them as usual.
    return QWidget::eventFilter(watched, event);
}

void MenuBarViewController::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Repainting the icons and the label on these events keeps them readable when the desktop
    // changes between light and dark. updateColors sets the palette of a child only, so it doesn't
    // trigger this handler again.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        updateColors();
}

void MenuBarViewController::updateColors()
{
    const Appearance look = appearanceOf(*this);
    const std::optional<QColor> color = AppColors::appTextColor(look);
    // The icons are bitmaps tinted in the text colour, so a new palette alone would leave them in
    // the old one.
    for (HoverButton* button : {m_editButton, m_moreButton, m_shareButton})
        updateImageTintColor(*button, color);
    // Secondary words in the grey of the look: a dark desktop's palette often
    // leaves its placeholder colour dark.
    QPalette words = m_noMatchesLabel->palette();
    words.setColor(QPalette::WindowText, AppColors::appSecondaryTextColor(look));
    m_noMatchesLabel->setPalette(words);
}

void MenuBarViewController::paintEvent(QPaintEvent*)
{
    // The search field sits in a rounded, slightly darker well.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::Base));
    // Drawn by the parent, so it lies beneath the search field, whose own background is
    // transparent. Taking the wrapper's geometry keeps the well in step with setupLayout.
    painter.drawRoundedRect(QRectF(m_searchFieldWrapper->geometry()), 9, 9);
}

} // namespace orvel
