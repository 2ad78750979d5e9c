/*
 * Exercises the menu bar's list of captures: sorting, search, cell state, clicks, deleting,
 * selection and analytics. A test prepares the collaborators held by the environment, such as
 * store, ocr and account, drives the model through its public methods, then checks what the model
 * published and what collaborators like shareService and notifications recorded. The model is
 * built on the first call of viewModel(), so a library set before that call is the one it starts
 * from. Some effects are there when the call returns and are checked at once; others come on a
 * later turn of the event loop and are awaited with processEventsUntil. That something does not
 * happen is checked after a fixed wait, or directly after the call.
 */
#include "app/menubar/MenuBarViewModel.h"
#include "app/menubar/tests/MenuBarTestEnvironment.h"

#include "app/core/settings/InputSettingsService.h"
#include "app/core/settings/SettingsService.h"
#include "OrvelShared/foundation/strings/Strings.h"

#include "Platform/defaults/UserDefaults.h"
#include "Platform/testing/FileTestSupport.h"
#include "Platform/testing/EventLoop.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>

#include <gtest/gtest.h>

namespace orvel {
namespace {

using testing::processEventsUntil;

// The view model over a library of real files, with what it publishes recorded.
class MenuBarViewModelTest : public tests::MenuBarTestEnvironment {
protected:
    // The base class goes first and the stored settings are read before a test can change them.
    // The setting keys come from the settings service in the container, so they are looked up
    // between the base class's set-up and tear-down.
    void SetUp() override
    {
        MenuBarTestEnvironment::SetUp();
        for (const QString& key : changedSettings())
            m_storedBefore.insert(key, UserDefaults::standard().object(key));
        // The number is an age: a larger one sorts further down. With 0, 5, 10 and 15 the list
        // reads png, mp4, gif, pdf, so their rows are 0, 1, 2 and 3, which the tests below rely
        // on.
        m_png = makeCapture(QStringLiteral("Shot.png"), 0);
        m_mp4 = makeCapture(QStringLiteral("Cast.mp4"), 5);
        m_gif = makeCapture(QStringLiteral("Loop.gif"), 10);
        m_pdf = makeCapture(QStringLiteral("Notes.pdf"), 15);
        // Handed over out of order on purpose, so that a list in the right order can come from the
        // model's sorting and not from the input.
        setLibrary({m_pdf, m_gif, m_png, m_mp4});
    }

    void TearDown() override
    {
        // Subscriptions end before anything else is undone. The sinks write to members of this
        // fixture, and in some tests to locals of a test body that has already returned, so
        // nothing may be published to them from here on.
        m_cancellables.clear();
        m_viewModel.reset();
        // Settings go back while the base environment is still up, because changedSettings()
        // resolves the settings service to learn the keys.
        for (const QString& key : changedSettings())
            UserDefaults::standard().setObject(key, m_storedBefore.value(key));
        MenuBarTestEnvironment::TearDown();
    }

    // Builds the model on first use, connects the recorders and runs the event loop until the
    // model counts as many items as the store's library. Later calls return the same model without
    // waiting, so a test that changes the library afterwards has to wait for the new list itself.
    MenuBarViewModel& viewModel()
    {
        if (!m_viewModel) {
            m_viewModel = std::make_shared<MenuBarViewModel>();
            m_cancellables += m_viewModel->itemUpdate().sink(
                [this](const MenuBarItemUpdateViewModel& update) { m_updates.append(update); });
            m_cancellables += m_viewModel->selectedItemsUpdate().sink(
                [this](const QList<SelectionItemUpdate>& updates) { m_selectionUpdates.append(updates); });
            m_cancellables += m_viewModel->screenCaptureActionExecuted().sink(
                [this](const QUrl& url) { m_executed.append(url); });
            m_cancellables += m_viewModel->visibleItems().sink([this](const QList<QUrl>&) { ++m_visibleLists; });
            // A non-fatal check, since GoogleTest's ASSERT macros return without a value and can't
            // be used in a function that returns a reference. When the wait fails the test goes on
            // with an unfinished list.
            EXPECT_TRUE(processEventsUntil([this] { return m_viewModel->numberOfItems() == libraryCount(); }));
        }
        return *m_viewModel;
    }

    // The size the store currently holds, not what the model lists; the two differ until the model
    // has caught up.
    int libraryCount() const { return int(store->group.value().urls.size()); }
    // Reads m_viewModel directly, as row() does, so the model must exist already. In a call like
    // viewModel().cellViewModel(row(m_png)) that holds, because C++17 evaluates viewModel() before
    // the arguments.
    QList<QUrl> visible() const { return m_viewModel->visibleItems().value(); }
    // Gives -1 for a capture that is not in the visible list. The model answers that position with
    // no cell, so a wrong lookup shows up as a failed check rather than as another capture's row.
    int row(const QUrl& url) const { return m_viewModel->indexPath(url).value_or(-1); }

    // The delete question on screen, if any.
    static QMessageBox* confirmation()
    {
        // The question does not block the call that raises it, so a test can look for it among the
        // top-level widgets once that call has returned. Hidden boxes are skipped, so one already
        // answered is not taken for an open one.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
                return box;
        }
        return nullptr;
    }
    static void answer(QMessageBox& box, const char* buttonKey)
    {
        // Buttons are matched by their translated text, looked up under the same key as in the
        // app's strings. If no button carries that text nothing is clicked, and the expectations
        // after the call fail.
        for (QAbstractButton* button : box.buttons()) {
            if (button->text() == Strings::text(QLatin1String(buttonKey)))
                button->click();
        }
    }

    SettingsService& settings() const
    {
        return *ServiceContainer::shared().resolve<SettingsService>(QStringLiteral("settingsService"));
    }

    // In the order of the default list, newest first: rows 0 to 3.
    QUrl m_png, m_mp4, m_gif, m_pdf;
    // Some tests delete for good or turn recognition off; the next test of
    // the process finds these settings stored as they were, or not stored.
    QStringList changedSettings() const
    {
        return {settings().trashMenuBarItems().key(), settings().enableOCRFeature().key()};
    }
    // Filled in SetUp and written back in TearDown. A test that changes another persistent setting
    // needs its key in changedSettings() to have it restored here.
    QVariantMap m_storedBefore;
    // Null until viewModel() is called, or until a test builds the model itself to watch it before
    // the first list arrives.
    std::shared_ptr<MenuBarViewModel> m_viewModel;
    QList<MenuBarItemUpdateViewModel> m_updates;
    // One entry per published batch, so tests can check both how many batches came and the order
    // inside one.
    QList<QList<SelectionItemUpdate>> m_selectionUpdates;
    // Captures for which the model reported an executed action. The popover closes on this signal,
    // so an empty list also means that the popover stays open.
    QList<QUrl> m_executed;
    // Counts published lists, including those from starting up. Tests therefore note the value
    // first and compare against it instead of expecting a fixed number.
    int m_visibleLists = 0;
    CancellableSet m_cancellables;
};

// MARK: - The list

TEST_F(MenuBarViewModelTest, ListsTheLibraryNewestFirstAndFollowsItsChanges)
{
    // Built by hand because viewModel() would already have waited for the list, and the empty
    // state before the first turn of the event loop could not be seen.
    m_viewModel = std::make_shared<MenuBarViewModel>();
    EXPECT_TRUE(m_viewModel->allItems().value().isEmpty()) << "the library is sorted off the main thread";
    EXPECT_TRUE(m_viewModel->visibleItems().value().isEmpty());
    // Waits for any content, then expects all four captures, so the first list shown has to be
    // complete and sorted.
    ASSERT_TRUE(processEventsUntil([&] { return !visible().isEmpty(); }));
    EXPECT_EQ(m_viewModel->allItems().value(), (QList<QUrl>{m_png, m_mp4, m_gif, m_pdf}));
    EXPECT_EQ(visible(), m_viewModel->allItems().value());

    // An age of -1 is newer than the 0 of Shot.png. The file is passed last to setLibrary and must
    // still come out at row 0.
    const QUrl newest = makeCapture(QStringLiteral("Newest.png"), -1);
    setLibrary({m_pdf, m_gif, m_png, m_mp4, newest});
    ASSERT_TRUE(processEventsUntil([&] { return visible().size() == 5; }));
    EXPECT_EQ(visible().constFirst(), newest);
    EXPECT_EQ(m_viewModel->numberOfItems(), 5);
    EXPECT_EQ(m_viewModel->indexPath(newest), 0);
    EXPECT_EQ(m_viewModel->indexPath(QUrl::fromLocalFile(QStringLiteral("/elsewhere.png"))), std::nullopt);
}

TEST_F(MenuBarViewModelTest, SearchFindsCapturesByTheirRecognisedTextIgnoringCase)
{
    // The text is in capitals and the search below in small letters; the match must not depend on
    // case.
    ocr->recognize(m_png, QStringLiteral("INVOICE 2024-031"));
    ocr->recognize(m_gif, QStringLiteral("a cat"));
    viewModel().searchString().send(QStringLiteral("invoice"));
    ASSERT_TRUE(processEventsUntil([&] { return visible().size() == 1; }));
    EXPECT_EQ(visible(), QList<QUrl>{m_png});

    // A capture recognised while the search is entered joins once it matches.
    ocr->recognize(m_pdf, QStringLiteral("Invoice copy"));
    // The search text was not sent again: the new recognition alone makes the list grow from one
    // capture to two, still in list order with the png before the pdf.
    ASSERT_TRUE(processEventsUntil([&] { return visible().size() == 2; }));
    EXPECT_EQ(visible(), (QList<QUrl>{m_png, m_pdf}));

    // Blanks alone count as no search, so all four captures come back.
    viewModel().searchString().send(QStringLiteral("   "));
    EXPECT_TRUE(processEventsUntil([&] { return visible().size() == 4; }));
}

TEST_F(MenuBarViewModelTest, TypingFastShowsTheLastTextsResultsOnly)
{
    ocr->recognize(m_png, QStringLiteral("invoice"));
    ocr->recognize(m_gif, QStringLiteral("a cat"));
    // Creates the model first, so that its starting lists are counted before the baseline is taken
    // on the next line.
    viewModel();
    const int lists = m_visibleLists;
    // The six texts are sent without running the event loop in between, as if typed faster than
    // the list can follow.
    for (const char* typed : {"c", "ca", "cat", "in", "inv", "invoice"})
        viewModel().searchString().send(QString::fromLatin1(typed));
    ASSERT_TRUE(processEventsUntil([&] { return m_visibleLists > lists; }));
    // Leaves time for a late list to arrive. A result for "inv" could look the same as the one for
    // "invoice", so the number of lists is what tells them apart.
    testing::processEventsFor(std::chrono::milliseconds(50));
    EXPECT_EQ(visible(), QList<QUrl>{m_png});
    EXPECT_EQ(m_visibleLists, lists + 1) << "the lists of the texts typed before were not shown";
}

TEST_F(MenuBarViewModelTest, RecognitionWithoutASearchDoesNotRecomputeTheList)
{
    viewModel();
    // The starting lists are already in this number. Recognised text matters to the list while a
    // search is entered, and none is entered here, so the count must not move.
    const int lists = m_visibleLists;
    ocr->recognize(m_png, QStringLiteral("anything"));
    testing::processEventsFor(std::chrono::milliseconds(50));
    EXPECT_EQ(m_visibleLists, lists);
}

TEST_F(MenuBarViewModelTest, TurningRecognitionOffDisablesAndEmptiesTheSearch)
{
    ocr->recognize(m_png, QStringLiteral("invoice"));
    viewModel().searchString().send(QStringLiteral("invoice"));
    // The list follows the search on a later turn.
    ASSERT_TRUE(processEventsUntil([&] { return visible() == QList<QUrl>{m_png}; })) << visible().size();
    // Confirms the starting state, so that the wait below sees a real change from enabled to
    // disabled.
    EXPECT_TRUE(viewModel().searchEnabled().value());

    settings().enableOCRFeature().set(false);
    ASSERT_TRUE(processEventsUntil([&] { return !viewModel().searchEnabled().value(); }));
    // Checked without running the event loop again: by the time the search reads as disabled its
    // text must be gone too. The full list may follow later, hence the wait after it.
    EXPECT_TRUE(viewModel().searchString().value().isEmpty());
    EXPECT_TRUE(processEventsUntil([&] { return visible().size() == 4; })) << visible().size();
}

TEST_F(MenuBarViewModelTest, TheStatusLineCountsTheFilesWaitingForRecognitionAtMostOnceInTwoSeconds)
{
    viewModel();
    // The line adds both numbers of the status: 3 + 2 gives "Indexing 5 items".
    ocr->status.send({3, 2});
    ASSERT_TRUE(processEventsUntil([&] { return viewModel().statusString().value() == QStringLiteral("Indexing 5 items"); }));
    // Both updates fall inside the two seconds after the first one. Neither may show yet, and {0,
    // 0} is the one that finally counts.
    ocr->status.send({1, 0});
    ocr->status.send({0, 0});
    testing::processEventsFor(std::chrono::milliseconds(300));
    EXPECT_EQ(viewModel().statusString().value(), QStringLiteral("Indexing 5 items")) << "held back by the throttle";
    // With nothing left to count the line is empty. This wait has to last beyond the rest of the
    // throttle's two seconds.
    ASSERT_TRUE(processEventsUntil([&] { return viewModel().statusString().value().isEmpty(); }));
}

// MARK: - Cells and their updates

TEST_F(MenuBarViewModelTest, CellsShowTheShareStateWhileSignedInAndNoButtonOtherwise)
{
    // A cancelled upload is offered like a capture that was never uploaded, so the cell's action
    // state is notUploaded and differs from the stored share state.
    store->states.insert(m_png, ShareState::cancelled);
    store->progress.insert(m_png, QStringLiteral("↑ 1.0MB of 2.0MB"));
    const std::optional<MenuBarItemViewModel> cell = viewModel().cellViewModel(row(m_png));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->screenCapture->fileURL(), m_png);
    EXPECT_EQ(cell->actionState, MenuBarItemActionState::notUploaded);
    EXPECT_EQ(cell->progressText, QStringLiteral("↑ 1.0MB of 2.0MB"));
    // A screenshot has no description, while a GIF gets its label at once, and a recording gets
    // its length later through an update.
    EXPECT_FALSE(cell->itemDescriptionText);
    EXPECT_EQ(cell->actionMenu->menuActions().size(), 5) << "no link for a capture that is not uploaded";
    EXPECT_EQ(viewModel().cellViewModel(row(m_gif))->itemDescriptionText, QStringLiteral("GIF"));

    // The stored share state is untouched; asking for the cell again is enough to see signedOut,
    // which takes precedence over it.
    account->setSignedIn(false);
    EXPECT_EQ(viewModel().cellViewModel(row(m_png))->actionState, MenuBarItemActionState::signedOut);
}

TEST_F(MenuBarViewModelTest, PositionsAndFilesThatAreGoneGiveNoCell)
{
    viewModel();
    // Four captures take rows 0 to 3, so 4 is the first position past the end, and -1 is what
    // row() gives for an unlisted capture.
    EXPECT_FALSE(viewModel().cellViewModel(-1));
    EXPECT_FALSE(viewModel().cellViewModel(4));
    EXPECT_FALSE(viewModel().isItemSelected(12));
    // A range ending outside the list is ignored as a whole; it is not cut down to the last row.
    viewModel().selectRange(7);
    EXPECT_TRUE(viewModel().selectedItems().value().isEmpty());

    // A file left the folder before the library said so.
    store->forgotten.insert(m_pdf);
    EXPECT_FALSE(viewModel().cellViewModel(row(m_pdf)));
    viewModel().performHoveredItemAction(HoveredItemAction::copy, row(m_pdf), nullptr);
    EXPECT_TRUE(m_executed.isEmpty());
    EXPECT_TRUE(notifications->shown.isEmpty());
}

TEST_F(MenuBarViewModelTest, AProgressChangeRefreshesOneCellWithoutReloadingTheList)
{
    viewModel();
    const int lists = m_visibleLists;
    // The update is delivered within this call, which is why the next line can check it without
    // running the event loop.
    store->sendUpdate(m_mp4, ProgressText{QStringLiteral("↑ 2.5MB of 10.0MB")});
    ASSERT_EQ(m_updates.size(), 1);
    EXPECT_EQ(m_updates.constFirst().fileURL(), m_mp4);
    // The mp4 is second in the default list, so its row is 1.
    EXPECT_EQ(m_updates.constFirst().indexPath, 1);
    // get_if gives null when the update is of another kind, so the pointer is asserted before it
    // is used.
    const auto* progress = std::get_if<MenuBarItemUpdateType::ProgressText>(&m_updates.constFirst().updateType.value);
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->text, QStringLiteral("↑ 2.5MB of 10.0MB"));
    EXPECT_EQ(m_visibleLists, lists);
    EXPECT_TRUE(viewModel().shouldReloadItems().value());

    store->sendUpdate(m_png, ShareState::uploaded);
    const auto* state = std::get_if<MenuBarItemUpdateType::ShareState>(&m_updates.constLast().updateType.value);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->state, MenuBarItemActionState::uploaded);
    // One more entry than the five of a capture that is not uploaded: the link is now available.
    EXPECT_EQ(state->menu->menuActions().size(), 6);
}

TEST_F(MenuBarViewModelTest, AShareStateOfACaptureHiddenByTheSearchChangesNothing)
{
    ocr->recognize(m_png, QStringLiteral("invoice"));
    viewModel().searchString().send(QStringLiteral("invoice"));
    ASSERT_TRUE(processEventsUntil([&] { return visible().size() == 1; }));
    const QList<QUrl> library = viewModel().allItems().value();
    const QUrl arrived = makeCapture(QStringLiteral("Arrived.png"), -1);
    store->states.insert(m_gif, ShareState::uploaded);
    // The event carries a share state and a new list in one. Since the gif is hidden by the
    // search, neither is taken over: no cell update is published and the arrived file does not
    // enter allItems.
    store->itemEvents.send({{store->screenCapture(m_gif), ShareState::uploaded},
                            {m_pdf, m_gif, m_png, m_mp4, arrived}});
    testing::processEventsFor(std::chrono::milliseconds(50));
    EXPECT_TRUE(m_updates.isEmpty());
    EXPECT_EQ(viewModel().allItems().value(), library);
}

TEST_F(MenuBarViewModelTest, ARecordingsLengthArrivesAsAnUpdateOfItsCell)
{
    const QUrl movie = makeCapture(QStringLiteral("Five.mp4"), 1);
    // Writes a real five-second movie over the placeholder file, because the expected text "00:05"
    // comes from the recording itself.
    testing::makeTestPatternMovie(movie.toLocalFile(), 5);
    setLibrary({m_png, movie});
    const std::optional<MenuBarItemViewModel> cell = viewModel().cellViewModel(row(movie));
    ASSERT_TRUE(cell);
    // The length is not known when the cell is first asked for. The cell is returned without it,
    // and the text follows as an update for the same file.
    EXPECT_FALSE(cell->itemDescriptionText);
    ASSERT_TRUE(processEventsUntil([&] { return !m_updates.isEmpty(); }));
    const auto* text = std::get_if<MenuBarItemUpdateType::ItemDescriptionText>(&m_updates.constFirst().updateType.value);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, QStringLiteral("00:05"));
    EXPECT_EQ(m_updates.constFirst().fileURL(), movie);
}

TEST_F(MenuBarViewModelTest, TheRemoteStateIsAskedOnceForEachCaptureInTheUnknownState)
{
    // Two captures get a known state. The png and the pdf are left without one and so count as
    // unknown.
    store->states.insert(m_gif, ShareState::uploaded);
    store->states.insert(m_mp4, ShareState::error);
    // Three rounds over four cells make twelve calls, as when a list is filled repeatedly, but
    // just two requests may go out.
    for (int fills = 0; fills < 3; ++fills) {
        for (int position = 0; position < 4; ++position)
            viewModel().checkRemoteShareState(*viewModel().cellViewModel(position));
    }
    const QList<QUrl> checked = shareService->checked();
    // Compared as sets since the order of the requests does not matter here. A set would hide
    // repeats, so the size is checked separately.
    EXPECT_EQ(QSet<QUrl>(checked.cbegin(), checked.cend()), (QSet<QUrl>{m_png, m_pdf}));
    EXPECT_EQ(checked.size(), 2) << "once per capture";
}

// MARK: - Clicks and buttons

TEST_F(MenuBarViewModelTest, AClickWhileSignedInCopiesTheLinkNotifiesAndClosesThePopover)
{
    // Already uploaded, so the click has nothing to send and the share service must stay idle.
    store->states.insert(m_png, ShareState::uploaded);
    viewModel().didSelectItem(store->screenCapture(m_png), row(m_png), ItemClickModifier::none);

    const QString link = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(link.startsWith(QStringLiteral("http"))) << link.toStdString();
    EXPECT_TRUE(link.endsWith(QStringLiteral(".png")));
    ASSERT_EQ(notifications->shown.size(), 1);
    EXPECT_EQ(notifications->shown.constFirst().first.kind(), NotificationType::Kind::share);
    EXPECT_EQ(m_executed, QList<QUrl>{m_png});
    EXPECT_TRUE(shareService->shared().isEmpty());
    ASSERT_FALSE(analytics->events.empty());
    // The last event is the click's own. It names what the click did, "Copy Link", apart from what
    // set it off, "Item Click".
    const testing::TrackedEvent& event = analytics->events.back();
    EXPECT_EQ(event.event, ActionType::selectMenuBarItem);
    EXPECT_EQ(event.text(ActionProperty::action), QStringLiteral("Copy Link"));
    EXPECT_EQ(event.text(ActionProperty::actionTrigger), QStringLiteral("Item Click"));
    EXPECT_EQ(event.text(ActionProperty::itemType), QStringLiteral("Screenshot"));
}

TEST_F(MenuBarViewModelTest, AClickOnACaptureThatIsNotUploadedStartsItsUploadWithTheLink)
{
    // Unknown: never recorded, as a capture taken while signed out.
    for (ShareState state : {ShareState::error, ShareState::cancelled, ShareState::notUploaded, ShareState::unknown}) {
        store->states.insert(m_mp4, state);
        viewModel().itemClicked(store->screenCapture(m_mp4));
        EXPECT_EQ(notifications->shown.constLast().first.kind(), NotificationType::Kind::uploadingScreencast) << rawValue(state).toStdString();
    }
    // The click's notification is the only one: the upload leaves the link
    // and the telling to it.
    EXPECT_EQ(notifications->shown.size(), 4);
    // The share service hears the state seen: one never checked may be on the service.
    QStringList requests;
    // Builds the expected requests in the order of the loop above, each naming the state the click
    // saw followed by the file's path.
    for (const char* state : {"error", "cancelled", "notUploaded", "unknown"})
        requests.append(QStringLiteral("shareCopiedLink (%1) ").arg(QLatin1String(state)) + m_mp4.toLocalFile());
    EXPECT_EQ(shareService->requests(), requests);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().endsWith(QStringLiteral(".mp4")));

    // A capture on its way keeps its one upload.
    for (ShareState state : {ShareState::preparingForUploading, ShareState::uploading}) {
        store->states.insert(m_mp4, state);
        viewModel().itemClicked(store->screenCapture(m_mp4));
        EXPECT_EQ(notifications->shown.constLast().first.kind(), NotificationType::Kind::share) << rawValue(state).toStdString();
    }
    EXPECT_EQ(shareService->shared().size(), 4);
}

TEST_F(MenuBarViewModelTest, AClickWhileSignedOutOpensTheFileAndKeepsThePopover)
{
    // Without an account there is no link to copy, so the click opens the file itself, and
    // analytics reports "Open" instead of "Copy Link".
    account->setSignedIn(false);
    viewModel().didSelectItem(store->screenCapture(m_pdf), row(m_pdf), ItemClickModifier::none);
    EXPECT_EQ(opened->urls, QList<QUrl>{m_pdf});
    EXPECT_TRUE(m_executed.isEmpty());
    EXPECT_TRUE(notifications->shown.isEmpty());
    EXPECT_EQ(analytics->events.back().text(ActionProperty::action), QStringLiteral("Open"));
}

TEST_F(MenuBarViewModelTest, ALinkThatCantBeMadeIsAnAlertFromAClickAndFromTheMenu)
{
    const QUrl vanished = makeCapture(QStringLiteral("Vanished.png"), 1);
    setLibrary({m_png, vanished});
    // Removed from disk after the library was set, so the model still lists a capture whose file
    // is gone.
    QFile::remove(vanished.toLocalFile());
    // Known content for the clipboard: a failed attempt must leave it as it was, not clear it.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));

    viewModel().itemClicked(store->screenCapture(vanished));
    // The state passed here is uploaded, so that the copy-link action belongs to the menu. The
    // click and the menu each raise their own alert, hence two equal texts below.
    const std::shared_ptr<ActionMenu> menu = viewModel().actionsMenu(store->screenCapture(vanished), ShareState::uploaded);
    viewModel().actionMenu(*menu, ScreenCaptureMenuAction(ScreenCaptureAction::copyLink));

    const QString expected = ScreenCaptureActionError::shareUrlCantBeObtained().description;
    EXPECT_EQ(alerts->errors, (QStringList{expected, expected}));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    EXPECT_TRUE(m_executed.isEmpty());
}

TEST_F(MenuBarViewModelTest, TheActionButtonCancelsOrUploadsAndLogsAnythingElse)
{
    const MenuBarItemViewModel cell = *viewModel().cellViewModel(row(m_png));
    // The state passed with the press decides what happens, not the state inside the cell, so one
    // cell serves for all four presses. uploadAgain and notUploaded both upload, which puts the
    // png in the shared list twice; uploaded has no button action and is just logged.
    viewModel().actionButtonPressed(cell, MenuBarItemActionState::cancel);
    viewModel().actionButtonPressed(cell, MenuBarItemActionState::uploadAgain);
    viewModel().actionButtonPressed(cell, MenuBarItemActionState::notUploaded);
    viewModel().actionButtonPressed(cell, MenuBarItemActionState::uploaded);
    EXPECT_EQ(shareService->cancelled(), QList<QUrl>{m_png});
    EXPECT_EQ(shareService->shared(), (QList<QUrl>{m_png, m_png}));
    EXPECT_TRUE(log->lines().contains(QStringLiteral("Can't proceed with actionState = uploaded")));
}

TEST_F(MenuBarViewModelTest, EditOpensEachCaptureInItsEditorAndClosesThePopover)
{
    // One capture of each kind: the image goes to the image editor, the recording to the video
    // editor window, and the GIF is opened as a file.
    viewModel().edit({m_png, m_mp4, m_gif}, nullptr);
    ASSERT_EQ(imageEditor->openedFiles.size(), 1u);
    EXPECT_EQ(imageEditor->openedFiles.front().url, m_png);
    EXPECT_EQ(imageEditor->openedFiles.front().mode, ImageEditorMode::editExistingImage);
    ASSERT_NE(viewModel().router().videoEditorWindowController(), nullptr);
    EXPECT_EQ(viewModel().router().videoEditorWindowController()->videoFileURL(), m_mp4);
    EXPECT_EQ(opened->urls, QList<QUrl>{m_gif});
    // Reported once for the whole call, with the first capture, and not once per file.
    EXPECT_EQ(m_executed, QList<QUrl>{m_png});
    // Closes the window the router opened, so it does not stay on screen for the next test.
    viewModel().router().videoEditorWindowController()->close();
}

TEST_F(MenuBarViewModelTest, MenuActionsTheServiceHandsBackActOnTheirCaptures)
{
    const auto captures = [&](std::initializer_list<QUrl> urls) {
        QList<std::shared_ptr<ScreenCapture>> list;
        for (const QUrl& url : urls)
            list.append(store->screenCapture(url));
        return list;
    };
    // The menu keeps the captures it was made for; the actions below name none and still act on
    // both.
    const std::shared_ptr<ActionMenu> menu = viewModel().actionsMenu({m_png, m_mp4}, true);
    for (ScreenCaptureAction action : {ScreenCaptureAction::deleteFromS3, ScreenCaptureAction::cancelUpload,
                                       ScreenCaptureAction::uploadAgain})
        viewModel().actionMenu(*menu, ScreenCaptureMenuAction(action));
    EXPECT_TRUE(store->deletedFromCloud.isEmpty()) << "handed back on a later turn";
    // uploadAgain was chosen last, so its effect is the one to wait for; the deletion and the
    // cancelling before it are then checked without another wait.
    ASSERT_TRUE(processEventsUntil([&] { return !shareService->shared().isEmpty(); }));
    EXPECT_EQ(store->deletedFromCloud, (QList<QUrl>{m_png, m_mp4}));
    EXPECT_EQ(shareService->cancelled(), (QList<QUrl>{m_png, m_mp4}));
    EXPECT_EQ(shareService->shared(), (QList<QUrl>{m_png, m_mp4}));
    EXPECT_EQ(analytics->events.back().text(ActionProperty::actionTrigger), QStringLiteral("Context Menu"));

    // Both lists hold a second capture of another kind. The one that suits the editor, the mp4
    // here and the png below, is what gets opened.
    viewModel().screenCaptureActions(ScreenCaptureAction::trim, captures({m_mp4, m_gif}));
    EXPECT_EQ(analytics->events.back().event, ActionType::trimScreencast);
    EXPECT_EQ(viewModel().router().videoEditorWindowController()->videoFileURL(), m_mp4);
    viewModel().screenCaptureActions(ScreenCaptureAction::editImage, captures({m_png, m_mp4}));
    EXPECT_EQ(imageEditor->openedFiles.back().url, m_png);
    viewModel().router().videoEditorWindowController()->close();
}

// MARK: - Deleting

TEST_F(MenuBarViewModelTest, DeletingFromTheMenuAsksForManyCapturesAndWhenFilesWouldBeRemoved)
{
    const std::shared_ptr<ActionMenu> two = viewModel().actionsMenu({m_png, m_mp4}, true);
    viewModel().actionMenu(*two, ScreenCaptureMenuAction(ScreenCaptureAction::delete_));
    EXPECT_EQ(store->deleted, (QList<QUrl>{m_png, m_mp4})) << "two files go to the Trash without a question";

    store->deleted.clear();
    // From here on deleting is final, so even a single capture has to be confirmed.
    settings().trashMenuBarItems().set(false);
    const std::shared_ptr<ActionMenu> one = viewModel().actionsMenu(store->screenCapture(m_gif), ShareState::unknown);
    viewModel().actionMenu(*one, ScreenCaptureMenuAction(ScreenCaptureAction::delete_));
    QMessageBox* question = confirmation();
    ASSERT_NE(question, nullptr);
    // While the question is open the popover must stay; once it is answered, with yes or no,
    // closing is allowed again.
    EXPECT_FALSE(viewModel().shouldClosePopover());
    EXPECT_TRUE(store->deleted.isEmpty());
    EXPECT_EQ(question->informativeText(),
              Strings::text(QStringLiteral("menubar_r_delete_selected_confirmation")).arg(1));
    // The click is handled at once, so the deletion is checked on the next line without running
    // the event loop.
    answer(*question, "menubar_r_confirm_btn");
    EXPECT_EQ(store->deleted, QList<QUrl>{m_gif});
    EXPECT_TRUE(viewModel().shouldClosePopover());
}

TEST_F(MenuBarViewModelTest, DeletingTheSelectionAsksFromSixCapturesAndDecliningKeepsThem)
{
    QList<QUrl> six;
    for (int index = 0; index < 6; ++index)
        six.append(makeCapture(QStringLiteral("Many %1.png").arg(index), 20 + index));
    setLibrary(six);
    // Selects five of the six by leaving out the last. Five is the largest number that goes to the
    // Trash without a question, and six is the first that asks.
    viewModel().selectedItems().send(QSet<QUrl>(six.cbegin(), six.cend() - 1));
    viewModel().deleteSelectedItems(nullptr);
    EXPECT_EQ(store->deleted.size(), 5);
    EXPECT_EQ(confirmation(), nullptr);

    // Cleared so that the check after the declined question sees the second round alone.
    store->deleted.clear();
    viewModel().selectedItems().send(QSet<QUrl>(six.cbegin(), six.cend()));
    viewModel().deleteSelectedItems(nullptr);
    QMessageBox* question = confirmation();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->text(), Strings::text(QStringLiteral("menubar_r_delete_selected")));
    // With the Trash in use the question speaks of moving there, a different text from the one for
    // removing files for good.
    EXPECT_EQ(question->informativeText(),
              Strings::text(QStringLiteral("menubar_r_move_to_trash_selected_confirmation")).arg(6));
    answer(*question, "menubar_r_cancel_btn");
    EXPECT_TRUE(store->deleted.isEmpty());
    EXPECT_TRUE(viewModel().shouldClosePopover());
}

// MARK: - Keyboard commands

TEST_F(MenuBarViewModelTest, HoveredCommandsCopyDeleteEditAndSelectTheCaptureUnderThePointer)
{
    // The hover command copies the file itself, as a URL in the MIME data, unlike a click, which
    // copies the link as text. The notification kind differs accordingly.
    viewModel().performHoveredItemAction(HoveredItemAction::copy, row(m_gif), nullptr);
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->urls(), QList<QUrl>{m_gif});
    ASSERT_EQ(notifications->shown.size(), 1);
    EXPECT_EQ(notifications->shown.constFirst().first.kind(), NotificationType::Kind::paste);
    EXPECT_EQ(m_executed, QList<QUrl>{m_gif});

    viewModel().performHoveredItemAction(HoveredItemAction::delete_, row(m_pdf), nullptr);
    EXPECT_EQ(store->deleted, QList<QUrl>{m_pdf});

    viewModel().performHoveredItemAction(HoveredItemAction::edit, row(m_png), nullptr);
    EXPECT_EQ(imageEditor->openedFiles.size(), 1u);

    // Toggles the capture like a Ctrl+click, but leaves selection mode off; the second call takes
    // it out again.
    viewModel().performHoveredItemAction(HoveredItemAction::select, row(m_mp4), nullptr);
    EXPECT_EQ(viewModel().selectedItems().value(), QSet<QUrl>{m_mp4});
    EXPECT_FALSE(viewModel().selectionMode().value());
    viewModel().performHoveredItemAction(HoveredItemAction::select, row(m_mp4), nullptr);
    EXPECT_TRUE(viewModel().selectedItems().value().isEmpty());

    // No position means that the pointer is over no capture. The editor count stays at the one
    // opened above.
    viewModel().performHoveredItemAction(HoveredItemAction::edit, std::nullopt, nullptr);
    EXPECT_EQ(imageEditor->openedFiles.size(), 1u);
}

TEST_F(MenuBarViewModelTest, TheDeleteKeyAsksBeforeRemovingAFileForGood)
{
    // The same command went through without a question while the Trash setting was on.
    settings().trashMenuBarItems().set(false);
    viewModel().performHoveredItemAction(HoveredItemAction::delete_, row(m_pdf), nullptr);
    QMessageBox* question = confirmation();
    ASSERT_NE(question, nullptr);
    answer(*question, "menubar_r_confirm_btn");
    EXPECT_EQ(store->deleted, QList<QUrl>{m_pdf});
}

TEST_F(MenuBarViewModelTest, PasteTakesTheClipboardIntoTheLibrary)
{
    // The model passes the paste on to the pasteboard input, whose count shows that this happened
    // once.
    viewModel().pasteFromPasteboard();
    EXPECT_EQ(pasteboardInput->pastes, 1);
}

// MARK: - Selection

TEST_F(MenuBarViewModelTest, CtrlClickTogglesACaptureAndKeepsSelectionMode)
{
    viewModel().didSelectItem(store->screenCapture(m_gif), row(m_gif), ItemClickModifier::command);
    // The first Ctrl+click turns selection mode on. Taking out the last capture does not turn it
    // off, so a user can go on selecting.
    EXPECT_TRUE(viewModel().selectionMode().value());
    EXPECT_EQ(viewModel().selectedItems().value(), QSet<QUrl>{m_gif});
    // The gif is at row 2, and the batch holds that one change instead of the whole selection.
    EXPECT_EQ(m_selectionUpdates.constLast(), (QList<SelectionItemUpdate>{{SelectionItemUpdateType::selected, 2}}));

    viewModel().didSelectItem(store->screenCapture(m_gif), row(m_gif), ItemClickModifier::command);
    EXPECT_TRUE(viewModel().selectionMode().value());
    EXPECT_TRUE(viewModel().selectedItems().value().isEmpty());
    EXPECT_EQ(m_selectionUpdates.constLast(), (QList<SelectionItemUpdate>{{SelectionItemUpdateType::deselected, 2}}));
    EXPECT_TRUE(m_executed.isEmpty());
}

TEST_F(MenuBarViewModelTest, ShiftClickExtendsFromTheFarthestSelectedCapture)
{
    QList<QUrl> files;
    // Age and index are equal, so files.at(i) is at row i.
    for (int index = 0; index < 7; ++index)
        files.append(makeCapture(QStringLiteral("Range %1.png").arg(index), index));
    setLibrary(files);
    const auto shiftClick = [&](int position) {
        viewModel().didSelectItem(store->screenCapture(files.at(position)), position, ItemClickModifier::shift);
    };
    const auto selectedPositions = [&] {
        QList<int> positions;
        for (const QUrl& url : viewModel().selectedItems().value())
            positions.append(row(url));
        // A QSet has no fixed order, so the positions are sorted before they are compared.
        std::sort(positions.begin(), positions.end());
        return positions;
    };

    shiftClick(2);
    EXPECT_EQ(selectedPositions(), QList<int>{2}) << "an empty selection takes the clicked capture";
    // Row 2 is the one selected, so 2 to 5 are taken. For the next click at 0 the farthest
    // selected row is 5, which gives 0 to 5.
    shiftClick(5);
    EXPECT_EQ(selectedPositions(), (QList<int>{2, 3, 4, 5}));
    shiftClick(0);
    EXPECT_EQ(selectedPositions(), (QList<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(MenuBarViewModelTest, ShiftClickWithEverySelectedCaptureHiddenChangesNothing)
{
    ocr->recognize(m_png, QStringLiteral("invoice"));
    ocr->recognize(m_mp4, QStringLiteral("invoice"));
    // The gif is selected first and then hidden by the search, so the selection is not empty but
    // offers no visible row to extend from.
    viewModel().selectedItems().send({m_gif});
    viewModel().searchString().send(QStringLiteral("invoice"));
    ASSERT_TRUE(processEventsUntil([&] { return visible().size() == 2; }));
    // Differs from the empty selection, where the clicked capture is taken: here the click is
    // dropped and the hidden selection kept.
    viewModel().didSelectItem(store->screenCapture(m_mp4), 1, ItemClickModifier::shift);
    EXPECT_EQ(viewModel().selectedItems().value(), QSet<QUrl>{m_gif});

    // Replaces the selection rather than adding to it, so the hidden gif drops out and the two
    // visible captures remain.
    viewModel().selectAllVisibleItems();
    EXPECT_TRUE(viewModel().selectionMode().value());
    EXPECT_EQ(viewModel().selectedItems().value(), (QSet<QUrl>{m_png, m_mp4}));
}

TEST_F(MenuBarViewModelTest, APlainClickEndsTheSelectionAndPerformsTheClick)
{
    viewModel().selectAllVisibleItems();
    // Drops the batch from selecting everything, so what is recorded next comes from the click
    // alone.
    m_selectionUpdates.clear();
    viewModel().didSelectItem(store->screenCapture(m_png), row(m_png), ItemClickModifier::none);
    EXPECT_FALSE(viewModel().selectionMode().value());
    EXPECT_TRUE(viewModel().selectedItems().value().isEmpty());
    // All four captures are deselected in one batch, and the click then does its normal work on
    // the png.
    ASSERT_EQ(m_selectionUpdates.size(), 1);
    EXPECT_EQ(m_selectionUpdates.constFirst().size(), 4);
    for (const SelectionItemUpdate& update : m_selectionUpdates.constFirst())
        EXPECT_EQ(update.updateType, SelectionItemUpdateType::deselected);
    EXPECT_EQ(m_executed, QList<QUrl>{m_png});
}

TEST_F(MenuBarViewModelTest, SelectionChangesListSelectedBeforeDeselectedAndSkipHiddenCaptures)
{
    viewModel().selectedItems().send({m_png, m_gif});
    // Compared with the selection before, the mp4 at row 1 is new and the png at row 0 is gone.
    // The gif is in both and is not reported, and the unlisted file has no row to report. Selected
    // comes first although its row is higher.
    viewModel().selectedItems().send({m_gif, m_mp4, QUrl::fromLocalFile(QStringLiteral("/not/listed.png"))});
    EXPECT_EQ(m_selectionUpdates.constLast(),
              (QList<SelectionItemUpdate>{{SelectionItemUpdateType::selected, 1}, {SelectionItemUpdateType::deselected, 0}}));
}

TEST_F(MenuBarViewModelTest, AnEmptyLibraryEndsSelectionMode)
{
    viewModel().selectAllVisibleItems();
    // With no captures left there is nothing to select, so the mode and the selection end too. The
    // visible list empties on its own turn and is awaited separately.
    setLibrary({});
    ASSERT_TRUE(processEventsUntil([&] { return !viewModel().selectionMode().value(); }));
    EXPECT_TRUE(viewModel().selectedItems().value().isEmpty());
    EXPECT_TRUE(processEventsUntil([&] { return visible().isEmpty(); }));
}

TEST_F(MenuBarViewModelTest, TheSelectionBarEditsOneSharesAndOffersTheMenuOfTheSelection)
{
    // With nothing selected the bar's buttons must do no harm, and there is no menu at all: null,
    // unlike the empty menu expected at the end for selected files that are gone.
    viewModel().moreButtonPressed();
    viewModel().shareSelectedItems();
    viewModel().editSelectedItems(nullptr);
    EXPECT_EQ(viewModel().moreMenuForSelectedItems(), nullptr);

    QList<std::shared_ptr<ActionMenu>> menus;
    QList<QList<QUrl>> shares;
    m_cancellables += viewModel().moreContextMenuFired().sink([&](const auto& menu) { menus.append(menu); });
    m_cancellables += viewModel().shareActionItemUpdate().sink([&](const QList<QUrl>& urls) { shares.append(urls); });
    viewModel().selectedItems().send({m_png, m_gif});
    viewModel().moreButtonPressed();
    viewModel().shareSelectedItems();
    ASSERT_EQ(menus.size(), 1);
    EXPECT_EQ(menus.constFirst()->menuActions().size(), 2) << "show and delete: nothing was uploaded";
    ASSERT_EQ(shares.size(), 1);
    // This test is about which captures are shared, so the order is ignored; the next test checks
    // it.
    EXPECT_EQ(QSet<QUrl>(shares.constFirst().cbegin(), shares.constFirst().cend()), (QSet<QUrl>{m_png, m_gif}));

    // The selected files left the library meanwhile: the menu has no entries.
    setLibrary({m_mp4});
    EXPECT_TRUE(viewModel().moreMenuForSelectedItems()->isEmpty());
}

// The links of several captures go to the clipboard one per line, and their
// editors open one after another: in the order the list shows them, however
// the selection was made.
TEST_F(MenuBarViewModelTest, TheSelectionBarHandsOnTheCapturesInTheListsOrder)
{
    // Sixteen files in all. The selection is an unordered set, and with this many it is unlikely
    // to come out in list order by chance.
    QList<QUrl> files{m_pdf, m_gif, m_png, m_mp4};
    for (int index = 0; index < 12; ++index)
        files.append(makeCapture(QStringLiteral("Shot %1.png").arg(index), 20 + index));
    setLibrary(files);
    ASSERT_TRUE(processEventsUntil([&] { return viewModel().numberOfItems() == files.size(); }));
    QList<QList<QUrl>> shares;
    m_cancellables += viewModel().shareActionItemUpdate().sink([&](const QList<QUrl>& urls) { shares.append(urls); });

    viewModel().selectAllVisibleItems();
    viewModel().shareSelectedItems();
    // Ctrl+clicks from the bottom up.
    viewModel().exitSelectionMode();
    QList<QUrl> picked;
    // Sixteen rows and steps of three give 15, 12, 9, 6, 3 and 0. Each pick is put in front, so
    // picked ends up reading from top to bottom, the reverse of the clicks.
    for (int position = int(files.size()) - 1; position >= 0; position -= 3) {
        picked.prepend(visible().at(position));
        viewModel().didSelectItem(store->screenCapture(picked.constFirst()), position, ItemClickModifier::command);
    }
    viewModel().shareSelectedItems();

    ASSERT_EQ(shares.size(), 2);
    EXPECT_EQ(shares.at(0), visible());
    EXPECT_EQ(shares.at(1), picked);
}

// MARK: - Capture modes and analytics

TEST_F(MenuBarViewModelTest, ACaptureModeIsStoredAndReportedAsStored)
{
    QList<CaptureModeType> reported;
    // Connected before the mode is chosen. The list must then hold exactly one entry, so
    // subscribing by itself reports nothing.
    m_cancellables += viewModel().captureModeUpdate().sink([&](CaptureModeType mode) { reported.append(mode); });
    viewModel().selectCaptureMode(CaptureModeType::gif);
    // Read back from the service instead of the model, which shows that the choice was really
    // stored.
    const auto inputSettings =
        ServiceContainer::shared().resolve<InputSettingsService>(QStringLiteral("inputSettingsService"));
    EXPECT_EQ(inputSettings->captureModeType(), CaptureModeType::gif);
    EXPECT_EQ(reported, QList<CaptureModeType>{CaptureModeType::gif});
}

TEST_F(MenuBarViewModelTest, ActivatingTheSearchReportsTheRecognitionSettings)
{
    // Set explicitly so that the reported item types are known; the expected text names
    // screenshots, screencasts and GIFs together.
    settings().setOcrRecognitionObjects(OCRRecognitionObjects::screenshotsAndMovies);
    viewModel().searchActivated();
    EXPECT_EQ(analytics->events.back().event, ActionType::searchBarActivated);
    EXPECT_EQ(analytics->events.back().text(ActionProperty::ocrRecognitionItemsType),
              QStringLiteral("Screenshots, screencasts, GIFs"));
    // The CPU usage is not set in this test, so the expected "Background" is the value the
    // settings start with.
    EXPECT_EQ(analytics->events.back().text(ActionProperty::ocrCpuUsageType), QStringLiteral("Background"));
}

} // namespace
} // namespace orvel
