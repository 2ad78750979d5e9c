/*
 * Turns the library's set of capture files into the list the popover draws, and carries out what
 * the user does with its captures. A library change is sorted into m_allItems, narrowed by the
 * search into m_visibleItems, and indexed in m_positions, through which later updates of a single
 * capture find their row. The selection, or else the keyboard's item, feeds m_barItems, on which
 * the edit, share and more buttons act. The subscriptions set up at construction tie these
 * subjects together, so most methods send one value and leave the consequences to them. Menu
 * choices arrive in actionMenu, while screenCaptureActions handles the actions that need the
 * store, the share service or the router.
 */
#include "app/menubar/MenuBarViewModel.h"

#include "app/menubar/CaptureListOrder.h"
#include "app/menubar/LinkNotification.h"

#include "OrvelShared/foundation/extensions/StringExtensions.h"
#include "Platform/dispatch/MainQueue.h"

#include <QDesktopServices>

#include <cstdlib>

namespace orvel {

namespace {

// The counts are added together, so 3 images and 2 movies give "Indexing 5 items". With neither
// left the text is empty, which clears the status.
QString indexingStatus(const OCRProcessingStatus& status)
{
    if (status.images < 1 && status.movies < 1)
        return {};
    return QStringLiteral("Indexing ") + QString::number(status.images + status.movies) + QStringLiteral(" items");
}

} // namespace

MenuBarViewModel::MenuBarViewModel()
{
    assertMainThread("MenuBarViewModel::MenuBarViewModel");
    // The delegate is set before the subscriptions, so screenCaptureActions can be reached as soon
    // as the object reacts to anything.
    m_screenCaptureActions->setDelegate(this);
    subscribe();
}

MenuBarViewModel::~MenuBarViewModel() = default;

// MARK: - Subscriptions

void MenuBarViewModel::subscribe()
{
    // The map is rebuilt whole with each visible list, so a file that left the list has no row and
    // the third file has row 2. indexPath relies on it instead of scanning the list for each
    // upload tick.
    m_cancellables += m_visibleItems.sink([this](const QList<QUrl>& items) {
        m_positions.clear();
        m_positions.reserve(items.size());
        for (int position = 0; position < items.size(); ++position)
            m_positions.insert(items.at(position), position);
    });

    // The library, newest first.
    m_cancellables += m_store->screenCaptureURLsGroupPublisher().sink(
        [this](const ScreenCaptureURLsGroup& group) { updateItems(group.urls, true); });

    // The visible list: the library narrowed by the search, recomputed when
    // the library or the search text changes, and when recognition finds the
    // text of another capture while a search is entered.
    const Publisher<QString> search = m_searchString.publisher().removeDuplicates();
    // The trigger's own value is ignored: it is combined only to wake the computation when
    // recognition moves on. The text used is inputs.second.first, from the search publisher.
    const auto visibleInputs = combineLatest(m_allItems.publisher(), combineLatest(search, visibleListTrigger()));
    // The filter is a gate that updateItems closes while it publishes a library whose list need
    // not be rebuilt. Opening the gate computes nothing by itself, because it is read here and is
    // not one of the combined inputs.
    m_cancellables += visibleInputs
                          .filter([this](const auto&) { return m_shouldReloadItems.value(); })
                          .sink([this](const auto& inputs) { makeVisibleItems(inputs.first, inputs.second.first); });

    // The event carries the update together with the library's set of files, which lets the
    // handler notice that the library itself changed.
    m_cancellables += m_store->itemDidUpdatedPublisher().sink(
        [this](const ScreenCaptureItemEvent& event) { handleItemUpdate(event.first, event.second); });

    // The throttle stands before the mapping, so a burst of progress changes does not build and
    // send a text for each step.
    m_cancellables += m_ocrItemsService->itemsProcessingStatus()
                          .publisher()
                          .throttle(statusThrottleInterval)
                          .map(indexingStatus)
                          .sink([this](const QString& status) { m_statusString.send(status); });

    // An empty library leaves nothing to select. Ending the mode also empties the selection,
    // through the next subscription.
    m_cancellables += m_allItems.publisher()
                          .filter([](const QList<QUrl>& items) { return items.isEmpty(); })
                          .receiveOnMain()
                          .sink([this](const QList<QUrl>&) { m_selectionMode.send(false); });

    // This is the one place where leaving the mode clears the selection; exitSelectionMode and the
    // empty library both depend on it.
    m_cancellables += m_selectionMode.publisher()
                          .filter([](bool selecting) { return !selecting; })
                          .sink([this](bool) { m_selectedItems.send({}); });

    // The last selection is kept on the heap because the lambda must change it between calls. It
    // is overwritten only after the differences were sent, or there would be nothing to compare
    // with.
    auto previousSelection = std::make_shared<QSet<QUrl>>();
    m_cancellables += m_selectedItems.sink([this, previousSelection](const QSet<QUrl>& current) {
        sendSelectionChanges(*previousSelection, current);
        *previousSelection = current;
    });

    // The selection wins over the keyboard's item: with two captures selected and the keyboard on
    // a third, the buttons act on the two. The third counts only once the selection is empty.
    m_cancellables += combineLatest(m_selectedItems.publisher(), m_keyboardItem.publisher())
                          .sink([this](const std::pair<QSet<QUrl>, std::optional<QUrl>>& sources) {
                              const auto& [selection, keyboardItem] = sources;
                              if (!selection.isEmpty())
                                  m_barItems.send(inListOrder(selection));
                              else
                                  m_barItems.send(keyboardItem ? QList<QUrl>{*keyboardItem} : QList<QUrl>());
                          });

    const UserDefaultsValue<bool>& ocrFeature = m_settingsService->enableOCRFeature();
    // The signal reports a change of any setting, so the key is compared first and the value then
    // read afresh.
    connect(&m_settingsService->userDefaults(), &UserDefaults::valueChanged, this,
            [this, key = ocrFeature.key()](const QString& changed) {
                if (changed == key)
                    m_searchEnabled.send(m_settingsService->enableOCRFeature().get());
            });
    // The signal tells of changes only, so the present value has to be sent once by hand.
    m_searchEnabled.send(ocrFeature.get());

    // Without recognition the search is off, and a text left in it would keep the list narrowed.
    // Emptying it goes through the same path as the user clearing the field.
    m_cancellables += m_searchEnabled.publisher()
                          .filter([](bool enabled) { return !enabled; })
                          .sink([this](bool) { m_searchString.send(QString()); });
}

// Tells when recognition calls for a new visible list. The first value passes whatever the search
// is, because combineLatest in subscribe gives nothing until each input has delivered. After that
// a newly recognized capture counts only while a search is entered; clearing the search needs no
// trigger, since the search text is an input of its own.
Publisher<bool> MenuBarViewModel::visibleListTrigger() const
{
    const auto searchAndRecognition =
        combineLatest(m_searchString.publisher().removeDuplicates(), m_ocrItemsService->latestItemRecognized().publisher());
    // std::exchange returns false on the first call and true from then on, so exactly one value
    // passes. The flag is behind a shared pointer so that a const lambda can set it and copies of
    // the lambda share it.
    const auto first = searchAndRecognition.filter(
        [taken = std::make_shared<bool>(false)](const auto&) { return !std::exchange(*taken, true); });
    const auto whileSearching = searchAndRecognition.filter([](const auto& value) { return !value.first.isEmpty(); });
    return merge(first, whileSearching).receiveOnMain().map([](const auto&) { return true; });
}

void MenuBarViewModel::updateItems(const QSet<QUrl>& urls, bool shouldReload)
{
    // Stored before the sort is done, so that the next upload tick with the same files compares
    // equal in handleItemUpdate and does not start another sort.
    m_libraryURLs = urls;
    // A sort replaced by a later one still reloads the list when it was to.
    m_reloadAfterSort = m_reloadAfterSort || shouldReload;
    // The work holds its own copy of the set and does not touch this object; the members are
    // changed only in the completion.
    m_sorting.make([urls] { return CaptureListOrder::sortCaptureURLs(urls); },
                   [this](const QList<QUrl>& sorted) {
                       // The gate takes the pending wish and resets it. If a library change asks
                       // for a reload and an item update with false replaces its sort, the flag is
                       // still true here and the list is rebuilt once.
                       m_shouldReloadItems.send(std::exchange(m_reloadAfterSort, false));
                       // Sent between the two gate values: the filter in subscribe reads the gate
                       // at the moment this list arrives.
                       m_allItems.send(sorted);
                       // Open again at once, because changes of the search text pass the same
                       // filter and would be dropped while it is closed.
                       m_shouldReloadItems.send(true);
                   });
}

void MenuBarViewModel::makeVisibleItems(const QList<QUrl>& library, const QString& searchText)
{
    // Taken as a shared pointer here, so the storage stays alive for the work even if the service
    // lets go of it.
    const std::shared_ptr<OCRStorageService> storage = m_ocrItemsService->storage();
    m_searching.make(
        [library, searchText, storage] {
            // The texts are read only for a search: the index file is read
            // here, off the main thread, when they are not in memory.
            const OCRItemSet recognized = storage && !searchText.trimmed().isEmpty() ? storage->items() : OCRItemSet();
            return CaptureListOrder::visibleItems(library, searchText, recognized);
        },
        [this](const QList<QUrl>& items) {
            // A newly recognized text often leaves the matches as they were. An equal list is not
            // sent, which spares its subscribers a rebuild.
            if (items != m_visibleItems.value())
                m_visibleItems.send(items);
        });
}

// Turns one capture's change into an update of its row, without rebuilding the list. An update
// without a capture, or for one that is not in the visible list, ends early.
void MenuBarViewModel::handleItemUpdate(const ScreenCaptureItemUpdate& update, const QSet<QUrl>& urls)
{
    assertMainThread("MenuBarViewModel::handleItemUpdate");
    if (!update.screenCapture)
        return;
    // The row is that of the list now visible. The call to updateItems below passes false, so it
    // does not itself ask for a new list that would move the rows.
    const std::optional<int> position = indexPath(update.screenCapture->fileURL());
    if (!position)
        return;
    // Each tick of an upload comes here: the library is sorted again only when
    // its files changed.
    if (urls != m_libraryURLs)
        updateItems(urls, false);

    MenuBarItemUpdateType type;
    // An update holds either a progress text or a share state. Progress replaces only the text,
    // while a new share state also brings a new menu, since the menu is built from that state.
    if (const auto* progress = std::get_if<ProgressText>(&update.updateType)) {
        type.value = MenuBarItemUpdateType::ProgressText{progress->text};
    } else {
        const ShareState state = std::get<ShareState>(update.updateType);
        type.value = MenuBarItemUpdateType::ShareState{actionState(state), actionsMenu(update.screenCapture, state)};
    }
    m_itemUpdate.send({update.screenCapture, type, *position});
    m_shouldReloadItems.send(true);
}

// MARK: - The list

QList<QUrl> MenuBarViewModel::inListOrder(const QSet<QUrl>& items) const
{
    // What is done with several captures (their links one per line, the
    // editors opened) follows the order the user sees them in.
    QList<QUrl> ordered;
    ordered.reserve(items.size());
    // The walk goes over the whole library, not the visible list, so selected captures hidden by a
    // search are included and files gone from the library drop out. With the library C, B, A, the
    // selection {A, C} gives C, A.
    for (const QUrl& url : m_allItems.value()) {
        if (items.contains(url))
            ordered.append(url);
    }
    return ordered;
}

// A row can come from the mouse, the keyboard or an older list, so a negative row or one past the
// end gives nothing rather than an invalid access.
std::optional<QUrl> MenuBarViewModel::urlAt(int indexPath) const
{
    const QList<QUrl> items = m_visibleItems.value();
    if (indexPath < 0 || indexPath >= items.size())
        return std::nullopt;
    return items.at(indexPath);
}

// The reverse of urlAt. A file that is in the library but hidden by the search has no row.
std::optional<int> MenuBarViewModel::indexPath(const QUrl& fileURL) const
{
    const auto position = m_positions.constFind(fileURL);
    if (position == m_positions.constEnd())
        return std::nullopt;
    return *position;
}

// Builds all that a cell shows. A row outside the list, or a file the store has no capture for,
// gives nothing, and the caller must be ready for that.
std::optional<MenuBarItemViewModel> MenuBarViewModel::cellViewModel(int indexPath)
{
    assertMainThread("MenuBarViewModel::cellViewModel");
    const std::optional<QUrl> url = urlAt(indexPath);
    if (!url)
        return std::nullopt;
    const std::optional<ScreenCaptureItemModel> item = m_store->itemModel(*url);
    if (!item || !item->screenCapture)
        return std::nullopt;

    // The description may arrive after this object is gone, so the callback holds a weak pointer
    // and checks it first.
    const QPointer<MenuBarViewModel> weakSelf(this);
    const std::shared_ptr<ScreenCapture> capture = item->screenCapture;
    const std::optional<QString> description = m_menuItemTypeFormatter.itemDescriptionText(
        *url, [weakSelf, capture](const QUrl& fileURL, const QString& text) {
            if (!weakSelf)
                return;
            // The row is looked up again when the text arrives, because the list may have changed
            // since the cell was filled; the row passed in could by then belong to another
            // capture.
            if (const std::optional<int> position = weakSelf->indexPath(fileURL))
                weakSelf->m_itemUpdate.send({capture, {MenuBarItemUpdateType::ItemDescriptionText{text}}, *position});
        });
    // Signed out, the cell shows that state whatever the capture's share state is. The menu still
    // gets the real share state and learns of the sign-in separately.
    const MenuBarItemActionState state = m_userAccountService->isLoggedIn() ? actionState(item->state)
                                                                             : MenuBarItemActionState::signedOut;
    return MenuBarItemViewModel{capture, state, item->progressText, description, actionsMenu(capture, item->state)};
}

// Asks the server about a capture only when its state is unknown. A signed-out cell has another
// state, so nothing is asked for it.
void MenuBarViewModel::checkRemoteShareState(const MenuBarItemViewModel& cell)
{
    if (cell.actionState != MenuBarItemActionState::unknown || !cell.screenCapture)
        return;
    const QUrl url = cell.screenCapture->fileURL();
    // Once per run: the answer stays in the share states.
    if (m_remotelyCheckedItems.contains(url))
        return;
    // Marked before the request goes out, so a cell filled again while the answer is pending does
    // not ask twice.
    m_remotelyCheckedItems.insert(url);
    m_shareService->checkRemoteItem(cell.screenCapture);
}

std::shared_ptr<ActionMenu> MenuBarViewModel::actionsMenu(const std::shared_ptr<ScreenCapture>& capture,
                                                          ShareState state)
{
    return actionsMenu(QList<ActionsMenuCreator::CaptureAndState>{{capture, state}}, false);
}

std::shared_ptr<ActionMenu> MenuBarViewModel::actionsMenu(const QList<QUrl>& fileURLs, bool forSelection)
{
    QList<ActionsMenuCreator::CaptureAndState> captures;
    for (const QUrl& url : fileURLs) {
        // A file the store no longer knows is left out, so the menu can cover fewer captures than
        // were passed in.
        if (const std::optional<ScreenCaptureItemModel> item = m_store->itemModel(url))
            captures.append({item->screenCapture, item->state});
    }
    return actionsMenu(captures, forSelection);
}

// The other overloads end here, so each menu reflects the sign-in state at the moment it is built.
// Passing this object lets actionMenu receive the choice.
std::shared_ptr<ActionMenu> MenuBarViewModel::actionsMenu(const QList<ActionsMenuCreator::CaptureAndState>& captures,
                                                          bool forSelection)
{
    return m_actionsMenuCreator.menu(captures, m_userAccountService->isLoggedIn(), forSelection, this);
}

void MenuBarViewModel::selectCaptureMode(CaptureModeType mode)
{
    // Stored before it is announced: the popover's owner starts a selection in the mode held by
    // the input settings, and the value sent is read back from there.
    m_inputSettings->setCaptureMode(mode);
    m_captureModeUpdate.send(m_inputSettings->captureModeType());
}

void MenuBarViewModel::searchActivated()
{
    const bool allKinds = m_settingsService->ocrRecognitionObjects() == OCRRecognitionObjects::screenshotsAndMovies;
    const bool normalUsage = m_settingsService->ocrCPUUsage() == OCRCPUUsage::normal;
    m_analytics->track(ActionType::searchBarActivated,
                       {{ActionProperty::ocrRecognitionItemsType,
                         allKinds ? QStringLiteral("Screenshots, screencasts, GIFs") : QStringLiteral("Screenshots")},
                        {ActionProperty::ocrCpuUsageType,
                         normalUsage ? QStringLiteral("Normal") : QStringLiteral("Background")}});
}

// MARK: - Item actions

void MenuBarViewModel::trackSelection(ScreenCaptureAction action, const QString& trigger, const ScreenCapture& capture)
{
    m_analytics->track(ActionType::selectMenuBarItem, {{ActionProperty::action, camelCaseToWords(toString(action))},
                                                       {ActionProperty::actionTrigger, camelCaseToWords(trigger)},
                                                       {ActionProperty::itemType, capture.typeName()}});
}

// A click copies the link when signed in and opens the file when signed out. The choice is tracked
// before it is tried, so failed attempts count too.
void MenuBarViewModel::itemClicked(const std::shared_ptr<ScreenCapture>& capture)
{
    assertMainThread("MenuBarViewModel::itemClicked");
    const bool signedIn = m_userAccountService->isLoggedIn();
    const ScreenCaptureAction action = signedIn ? ScreenCaptureAction::copyLink : ScreenCaptureAction::open;
    trackSelection(action, QStringLiteral("itemClick"), *capture);
    if (!signedIn) {
        if (const auto opened = m_screenCaptureActions->perform(action, {capture}); !opened)
            m_router.showError(opened.error());
        return;
    }
    const std::optional<ScreenCaptureItemModel> item = m_store->itemModel(capture->fileURL());
    copyLink(capture, item ? item->state : ShareState::unknown);
}

void MenuBarViewModel::copyLink(const std::shared_ptr<ScreenCapture>& capture, ShareState state)
{
    // Copying comes first: if it fails, the error is shown and neither an upload nor a
    // notification follows.
    const auto copied = m_screenCaptureActions->perform(ScreenCaptureAction::copyLink, {capture});
    if (!copied) {
        m_router.showError(copied.error());
        return;
    }
    // The link of a capture that is not on the server would lead nowhere:
    // its upload starts, and the one notification below tells of both.
    const bool uploadStarted = !linkLeadsToTheFile(state);
    if (uploadStarted)
        m_shareService->shareCopiedLink(capture, state);
    m_notificationsService->showNotification(
        linkNotification(uploadStarted, m_screenCaptureHelperService->captureType(capture->fileURL())), capture);
    // Sent last and only on success. It tells that an action was carried out, which closes the
    // popover; after an error the popover is left as it is.
    m_screenCaptureActionExecuted.send(capture->fileURL());
}

void MenuBarViewModel::actionButtonPressed(const MenuBarItemViewModel& cell, MenuBarItemActionState state)
{
    switch (state) {
    case MenuBarItemActionState::cancel:
        m_shareService->cancelUpload(cell.screenCapture->fileURL());
        break;
    case MenuBarItemActionState::uploadAgain:
    case MenuBarItemActionState::notUploaded:
        m_shareService->share(cell.screenCapture);
        break;
    // The remaining states give the button nothing to do, so a press is only logged.
    default:
        m_logService->info(QStringLiteral("Can't proceed with actionState = ") + rawValue(state));
        break;
    }
}

void MenuBarViewModel::editSelectedItems(QScreen* screen)
{
    edit(m_barItems.value(), screen);
}

// Opens each file in the editor for its kind, in the order given. A file of another kind, or of
// none, goes to the system's application for it.
void MenuBarViewModel::edit(const QList<QUrl>& fileURLs, QScreen* screen)
{
    if (fileURLs.isEmpty())
        return;
    for (const QUrl& url : fileURLs) {
        const std::optional<CaptureModeType> kind = m_screenCaptureHelperService->captureType(url);
        if (kind == CaptureModeType::screenshot)
            m_router.openImageEditor(url, screen);
        else if (kind == CaptureModeType::screencast)
            m_router.openVideoEditor(url);
        else
            QDesktopServices::openUrl(url);
    }
    // Sent once for the whole batch, with the first file standing for it, because one signal is
    // enough to close the popover.
    m_screenCaptureActionExecuted.send(fileURLs.constFirst());
}

void MenuBarViewModel::shareSelectedItems()
{
    if (!m_barItems.value().isEmpty())
        m_shareActionItemUpdate.send(m_barItems.value());
}

void MenuBarViewModel::moreButtonPressed()
{
    if (std::shared_ptr<ActionMenu> menu = moreMenuForSelectedItems())
        m_moreContextMenuFired.send(menu);
}

// Gives null when neither a selection nor a keyboard item exists, and moreButtonPressed then shows
// no menu.
std::shared_ptr<ActionMenu> MenuBarViewModel::moreMenuForSelectedItems()
{
    if (m_barItems.value().isEmpty())
        return nullptr;
    return actionsMenu(m_barItems.value(), true);
}

void MenuBarViewModel::actionMenu(ActionMenu& menu, const MenuAction& action)
{
    QList<std::shared_ptr<ScreenCapture>> captures;
    // The menu carries either one capture or a list of them. Both become a list here, so the rest
    // need not tell them apart; a menu carrying neither is ignored.
    if (const auto* single = std::get_if<std::shared_ptr<ScreenCapture>>(&menu.representedObject()))
        captures.append(*single);
    else if (const auto* several = std::get_if<QList<std::shared_ptr<ScreenCapture>>>(&menu.representedObject()))
        captures = *several;
    // The cast gives null for an entry that is not an action on captures, and such an entry is
    // left alone.
    const auto* captureAction = dynamic_cast<const ScreenCaptureMenuAction*>(&action);
    if (captures.isEmpty() || !captureAction)
        return;
    // One event is tracked per choice, with the type of the first capture, even when several are
    // acted on.
    trackSelection(captureAction->action(), QStringLiteral("contextMenu"), *captures.constFirst());
    // Deleting does not go through perform: deleteItems decides whether the user has to confirm
    // first.
    if (captureAction->action() == ScreenCaptureAction::delete_) {
        QList<QUrl> urls;
        for (const std::shared_ptr<ScreenCapture>& capture : captures)
            urls.append(capture->fileURL());
        deleteItems(urls, m_presentingWindow);
        return;
    }
    if (const auto performed = m_screenCaptureActions->perform(captureAction->action(), captures); !performed)
        m_router.showError(performed.error());
}

// Cloud deletion, cancelling and uploading again are done for each capture in the list. Trimming,
// image editing and GIF conversion open a window for the first one only.
void MenuBarViewModel::screenCaptureActions(ScreenCaptureAction action,
                                            const QList<std::shared_ptr<ScreenCapture>>& captures)
{
    if (captures.isEmpty())
        return;
    const QUrl first = captures.constFirst()->fileURL();
    switch (action) {
    case ScreenCaptureAction::deleteFromS3:
        for (const std::shared_ptr<ScreenCapture>& capture : captures)
            m_store->deleteFromCloud(capture);
        break;
    case ScreenCaptureAction::cancelUpload:
        for (const std::shared_ptr<ScreenCapture>& capture : captures)
            m_shareService->cancelUpload(capture->fileURL());
        break;
    case ScreenCaptureAction::uploadAgain:
        for (const std::shared_ptr<ScreenCapture>& capture : captures)
            m_shareService->share(capture);
        break;
    case ScreenCaptureAction::trim:
        m_analytics->track(ActionType::trimScreencast,
                           {{ActionProperty::actionTrigger, camelCaseToWords(QStringLiteral("contextMenu"))}});
        m_router.openVideoEditor(first);
        break;
    case ScreenCaptureAction::editImage:
        m_router.openImageEditor(first, nullptr);
        break;
    case ScreenCaptureAction::convertToGIF:
        m_router.openGIFConversion(first);
        break;
    // Nothing is left to do here for these. They are listed instead of covered by a default, so
    // that a compiler can point out an action added later.
    case ScreenCaptureAction::open:
    case ScreenCaptureAction::show:
    case ScreenCaptureAction::copy:
    case ScreenCaptureAction::copyLink:
    case ScreenCaptureAction::openLink:
    case ScreenCaptureAction::delete_:
        break;
    }
}

// MARK: - Selection

void MenuBarViewModel::didSelectItem(const std::shared_ptr<ScreenCapture>& capture, int indexPath,
                                     ItemClickModifier modifier)
{
    assertMainThread("MenuBarViewModel::didSelectItem");
    // Sent even for a plain click. exitSelectionMode does nothing while the mode is off, and the
    // keyboard's select command selects without turning it on; turning it on first makes sure the
    // plain click below clears such a selection.
    m_selectionMode.send(true);
    switch (modifier) {
    case ItemClickModifier::none:
        exitSelectionMode();
        itemClicked(capture);
        break;
    case ItemClickModifier::command: {
        const QUrl url = capture->fileURL();
        // A toggle: remove returns false when the file was not selected, and only then is it
        // inserted.
        m_selectedItems.mutate([&url](QSet<QUrl>& selection) {
            if (!selection.remove(url))
                selection.insert(url);
        });
        break;
    }
    case ItemClickModifier::shift:
        selectRange(indexPath);
        break;
    }
}

// Extends the selection from an anchor to the clicked row. With rows 2 and 5 selected, a click on
// row 7 is 5 and 2 rows away from them, so row 2 is the anchor and rows 2 to 7 become selected. A
// click on row 0 takes row 5 and selects rows 0 to 5. Captures selected before stay selected,
// including those a search hides.
void MenuBarViewModel::selectRange(int indexPath)
{
    const std::optional<QUrl> clicked = urlAt(indexPath);
    if (!clicked)
        return;
    QSet<QUrl> selection = m_selectedItems.value();
    if (selection.size() == 1 && selection.contains(*clicked))
        return;
    // With nothing selected there is no anchor, so the clicked capture becomes the first one.
    if (selection.isEmpty()) {
        m_selectedItems.mutate([&clicked](QSet<QUrl>& current) { current.insert(*clicked); });
        return;
    }
    // The anchor is the visible selected capture farthest from the click.
    std::optional<int> anchor;
    int farthest = 0;
    for (const QUrl& url : std::as_const(selection)) {
        // The parameter hides the method of the same name, hence the explicit this.
        const std::optional<int> position = this->indexPath(url);
        // The strict comparison with a start of 0 keeps the clicked row from being its own anchor.
        if (position && std::abs(*position - indexPath) > farthest) {
            farthest = std::abs(*position - indexPath);
            anchor = position;
        }
    }
    // No anchor is found when the search hides all the selected captures; the selection then stays
    // unchanged.
    if (!anchor)
        return;
    const QList<QUrl> items = m_visibleItems.value();
    // Both ends are rows of the visible list, one checked by urlAt and one taken from m_positions,
    // so at() stays in range. Taking the smaller and larger end makes the direction of the click
    // irrelevant.
    for (int position = std::min(*anchor, indexPath); position <= std::max(*anchor, indexPath); ++position)
        selection.insert(items.at(position));
    m_selectedItems.send(selection);
}

void MenuBarViewModel::exitSelectionMode()
{
    if (m_selectionMode.value())
        m_selectionMode.send(false);
}

void MenuBarViewModel::selectAllVisibleItems()
{
    m_selectionMode.send(true);
    const QList<QUrl> items = m_visibleItems.value();
    // Replaces the selection instead of adding to it, so captures selected earlier but hidden by
    // the search are no longer selected.
    m_selectedItems.send(QSet<QUrl>(items.cbegin(), items.cend()));
}

bool MenuBarViewModel::isItemSelected(int indexPath) const
{
    const std::optional<QUrl> url = urlAt(indexPath);
    return url && m_selectedItems.value().contains(*url);
}

// Reports only the rows that differ, so the view need not redraw the others. Going from {A, B} to
// {B, C} marks C selected and A deselected and leaves B out. Files without a visible row are
// skipped.
void MenuBarViewModel::sendSelectionChanges(const QSet<QUrl>& previous, const QSet<QUrl>& current)
{
    QList<SelectionItemUpdate> updates;
    const auto collect = [&](const QSet<QUrl>& urls, SelectionItemUpdateType type) {
        for (const QUrl& url : urls) {
            if (const std::optional<int> position = indexPath(url))
                updates.append({type, *position});
        }
    };
    collect(current - previous, SelectionItemUpdateType::selected);
    collect(previous - current, SelectionItemUpdateType::deselected);
    m_selectedItemsUpdate.send(updates);
}

// MARK: - Keyboard commands

void MenuBarViewModel::performHoveredItemAction(HoveredItemAction action, std::optional<int> indexPath,
                                                QScreen* screen)
{
    // The command may come with no row, with a row the list no longer has, or for a file the store
    // has lost. All three end here without effect.
    const std::optional<QUrl> url = indexPath ? urlAt(*indexPath) : std::nullopt;
    const std::optional<ScreenCaptureItemModel> item = url ? m_store->itemModel(*url) : std::nullopt;
    if (!item)
        return;
    const std::shared_ptr<ScreenCapture>& capture = item->screenCapture;
    switch (action) {
    case HoveredItemAction::copy:
        m_screenCaptureActions->perform(ScreenCaptureAction::copy, {capture});
        m_notificationsService->showNotification(
            NotificationType::paste(m_screenCaptureHelperService->localizedTitle(*capture)), capture);
        m_screenCaptureActionExecuted.send(*url);
        break;
    case HoveredItemAction::delete_:
        deleteItems({*url}, m_presentingWindow);
        break;
    case HoveredItemAction::edit:
        edit({*url}, screen);
        break;
    case HoveredItemAction::select:
        m_selectedItems.mutate([&url](QSet<QUrl>& selection) {
            if (!selection.remove(*url))
                selection.insert(*url);
        });
        break;
    }
}

void MenuBarViewModel::deleteSelectedItems(QWidget* window)
{
    // The order of a set is arbitrary, which does not matter for deleting, unlike the commands
    // that use inListOrder.
    deleteItems(m_selectedItems.value().values(), window);
}

// Deletes at once only when the files go to the Trash and are fewer than deleteConfirmationCount.
// A single file is therefore still asked about when the Trash setting is off.
void MenuBarViewModel::deleteItems(const QList<QUrl>& fileURLs, QWidget* window)
{
    if (fileURLs.isEmpty())
        return;
    const bool moveToTrash = m_settingsService->trashMenuBarItems().get();
    if (fileURLs.size() < deleteConfirmationCount && moveToTrash) {
        m_store->deleteItems(fileURLs);
        return;
    }
    const QPointer<MenuBarViewModel> weakSelf(this);
    // The answer can come later, so the callback keeps its own copy of the files: what is deleted
    // is what the question was about, even if the selection has changed. It does nothing if this
    // object is gone or the user declined.
    m_router.showDeleteConfirmation(int(fileURLs.size()), window ? window : m_presentingWindow.data(), moveToTrash,
                                    [weakSelf, fileURLs](bool confirmed) {
                                        if (weakSelf && confirmed)
                                            weakSelf->m_store->deleteItems(fileURLs);
                                    });
}

void MenuBarViewModel::pasteFromPasteboard()
{
    m_pasteboardInputService->pasteFromPasteboard();
}

} // namespace orvel
