/*
 * Checks one cell through its public face: a test sets a state, selection, text or thumbnail, then
 * reads back what the cell shows and which callbacks it fired. The button tests go from
 * setActionState through hover to a press, which reports the state shown at that moment. The
 * thumbnail tests use a fake service that answers when the test tells it to. They then run the
 * event loop, because the cell takes a picture over on the main queue and not inside the
 * completion. The last test covers the mapping from share states to cell states.
 */
#include "app/menubar/MenuBarItemCell.h"
#include "app/testing/MenuBarFakes.h"

#include "Platform/dispatch/MainQueue.h"
#include "Platform/testing/EventLoop.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

using State = MenuBarItemActionState;

// Runs what the main queue holds until now, where the cell applies
// thumbnails, so that a thumbnail that should not land has had its turn.
void runQueuedMainWork()
{
    // Returns void because ASSERT_TRUE can only be used in such a function; a timeout ends this
    // helper, while the calling test goes on.
    bool reached = false;
    // This marker joins the queue behind the work already there, so once it has run, that earlier
    // work has run too.
    MainQueue::async([&] { reached = true; });
    ASSERT_TRUE(testing::processEventsUntil([&] { return reached; }));
}

// What the action button shows in a state.
struct ButtonCase {
    State state;
    // Also decides the expected visibility: a name without characters means that the button is
    // hidden.
    const char* image;
    bool enabled;
    bool rotating;
    // Whether a progress text set before the state change is still there after it.
    bool keepsProgress;
};

class MenuBarItemCellButtonTest : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(MenuBarItemCellButtonTest, TheActionButtonShowsTheState)
{
    const ButtonCase& expected = GetParam();
    MenuBarItemCell cell;
    // Set before the state, so that the state change is what keeps or clears it. Here uploaded and
    // unknown clear it and the other listed states keep it.
    cell.setProgressText(QStringLiteral("↑ 1.0MB of 2.0MB"));
    cell.setActionState(expected.state);

    EXPECT_EQ(cell.actionButtonImage(), QString::fromLatin1(expected.image));
    EXPECT_EQ(cell.isActionButtonVisible(), *expected.image != '\0');
    EXPECT_EQ(cell.isActionButtonEnabled(), expected.enabled);
    EXPECT_EQ(cell.isRotating(), expected.rotating);
    EXPECT_EQ(cell.progressText().has_value(), expected.keepsProgress);
}

// State::notUploaded is not listed, because a new cell already has it and setting it would be no
// change; the next test covers it.
INSTANTIATE_TEST_SUITE_P(States, MenuBarItemCellButtonTest,
                         ::testing::Values(ButtonCase{State::uploading, "state_uploading_icon", true, true, true},
                                           ButtonCase{State::cancel, "state_cancel_upload_icon", true, false, true},
                                           ButtonCase{State::error, "state_error_uploading_icon", true, false, true},
                                           ButtonCase{State::uploadAgain, "state_upload_again_icon", true, false, true},
                                           ButtonCase{State::uploaded, "", false, false, false},
                                           ButtonCase{State::unknown, "", true, false, false},
                                           ButtonCase{State::signedOut, "", true, false, true}),
                         [](const ::testing::TestParamInfo<ButtonCase>& button) {
                             // The raw value becomes part of the test's name, so it must differ
                             // between cases and hold only characters GoogleTest accepts there.
                             return rawValue(button.param.state).toStdString();
                         });

TEST(MenuBarItemCell, ANewCellOffersUploadAgainAndTheSameStateTwiceChangesNothing)
{
    MenuBarItemCell cell;
    EXPECT_EQ(cell.actionState(), State::notUploaded);
    EXPECT_EQ(cell.actionButtonImage(), QStringLiteral("state_upload_again_icon"));

    int changes = 0;
    cell.changed = [&] { ++changes; };
    cell.setActionState(State::uploading);
    // The state is already uploading, so the second call must not fire the callback again: the
    // count stays at 1.
    cell.setActionState(State::uploading);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(cell.isRotating());
}

TEST(MenuBarItemCell, HoveringTheButtonShowsCancelAndUploadAgainAndPressingSendsThatState)
{
    MenuBarItemCell cell;
    QList<State> pressed;
    cell.actionButtonPressed = [&](State state) { pressed.append(state); };

    // Hovering replaces the state itself and not just the picture: uploading becomes cancel and
    // the rotation stops. Leaving the button brings back uploading and the rotation.
    cell.setActionState(State::uploading);
    cell.actionButtonMouseEntered();
    EXPECT_EQ(cell.actionState(), State::cancel);
    EXPECT_FALSE(cell.isRotating());
    // Reports cancel, the hovered state. The press does not move the cell on by itself, as leaving
    // the button still returns it to uploading.
    cell.pressActionButton();
    cell.actionButtonMouseExited();
    EXPECT_EQ(cell.actionState(), State::uploading);
    EXPECT_TRUE(cell.isRotating());

    cell.setActionState(State::error);
    cell.actionButtonMouseEntered();
    EXPECT_EQ(cell.actionState(), State::uploadAgain);
    cell.pressActionButton();
    cell.actionButtonMouseExited();
    EXPECT_EQ(cell.actionState(), State::error);

    // This state has no hover counterpart, so entering leaves it alone and the press reports
    // notUploaded.
    cell.setActionState(State::notUploaded);
    cell.actionButtonMouseEntered();
    EXPECT_EQ(cell.actionState(), State::notUploaded);
    cell.pressActionButton();
    EXPECT_EQ(pressed, (QList<State>{State::cancel, State::uploadAgain, State::notUploaded}));

    // No button, no press.
    cell.setActionState(State::uploaded);
    // Entering and pressing a hidden button must do nothing, so the list keeps its three earlier
    // entries.
    cell.actionButtonMouseEntered();
    cell.pressActionButton();
    EXPECT_EQ(pressed.size(), 3);
}

TEST(MenuBarItemCell, WhileTheCheckmarkShowsHoverChangesNothingAndANewStateLeavesTheButtonDisabled)
{
    MenuBarItemCell cell;
    cell.setActionState(State::error);
    cell.setSelected(true);
    // Selecting alone does not disable the button. It is the state change made while the cell is
    // selected, further down, that leaves it disabled.
    EXPECT_TRUE(cell.isActionButtonEnabled());
    cell.actionButtonMouseEntered();
    EXPECT_EQ(cell.actionState(), State::error);

    cell.setActionState(State::uploading);
    EXPECT_FALSE(cell.isActionButtonEnabled());
    int presses = 0;
    cell.actionButtonPressed = [&](State) { ++presses; };
    // A press on the disabled button must not reach the callback.
    cell.pressActionButton();
    EXPECT_EQ(presses, 0);
}

TEST(MenuBarItemCell, AReusedCellIsEmptyAndItsThumbnailRequestIsCancelled)
{
    auto thumbnails = std::make_shared<tests::ManualThumbnails>();
    MenuBarItemCell cell;
    cell.loadThumbnail(thumbnails, QUrl::fromLocalFile(QStringLiteral("/captures/a.png")), {150, 150}, 2);
    cell.setActionState(State::uploading);
    cell.setProgressText(QStringLiteral("↑ 1.0MB of 2.0MB"));
    cell.setDurationText(QStringLiteral("00:05"));
    cell.setSelected(true);
    // Changed after selecting, which leaves the button disabled, so the check after reuse shows
    // that prepareForReuse enables it again.
    cell.setActionState(State::error);

    cell.prepareForReuse();
    EXPECT_EQ(thumbnails->cancellations, 1);
    EXPECT_TRUE(cell.thumbnail().isNull());
    EXPECT_EQ(cell.actionState(), State::notUploaded);
    EXPECT_TRUE(cell.isActionButtonEnabled());
    EXPECT_FALSE(cell.isRotating());
    EXPECT_FALSE(cell.progressText());
    EXPECT_FALSE(cell.durationText());
    EXPECT_FALSE(cell.isSelected());

    // A thumbnail of the cancelled request never lands.
    thumbnails->deliverAll(QImage(10, 10, QImage::Format_ARGB32));
    // Without this wait the next check would prove nothing, since a picture still queued would
    // also leave the thumbnail null.
    runQueuedMainWork();
    EXPECT_TRUE(cell.thumbnail().isNull());
}

TEST(MenuBarItemCell, AThumbnailArrivesOnALaterTurnAndOutlivingCellsAreSafe)
{
    auto thumbnails = std::make_shared<tests::ManualThumbnails>();
    QImage picture(40, 30, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    auto cell = std::make_unique<MenuBarItemCell>();
    int loaded = 0;
    cell->thumbnailLoaded = [&](const QPixmap&) { ++loaded; };
    cell->loadThumbnail(thumbnails, QUrl::fromLocalFile(QStringLiteral("/captures/a.png")), {150, 150}, 1);
    thumbnails->deliverAll(picture);
    // The completion has been called by now, but the cell must not change before the event loop
    // runs.
    EXPECT_TRUE(cell->thumbnail().isNull());
    ASSERT_TRUE(testing::processEventsUntil([&] { return !cell->thumbnail().isNull(); }));
    EXPECT_EQ(cell->thumbnail().size(), QSize(40, 30));
    EXPECT_EQ(loaded, 1);

    cell->loadThumbnail(thumbnails, QUrl::fromLocalFile(QStringLiteral("/captures/b.png")), {150, 150}, 1);
    thumbnails->pending.front().completion(Result<QImage, ThumbnailError>::success(picture));
    // The cell goes after its completion was called and before the main queue runs, so the queued
    // work meets a cell that no longer exists. The count must stay at 1 from the first picture.
    cell.reset();
    runQueuedMainWork();
    EXPECT_EQ(loaded, 1) << "the thumbnail of a cell that is gone is dropped";
}

TEST(MenuBarItemCell, WithoutAThumbnailServiceNothingIsRequestedAndTheEarlierRequestIsCancelled)
{
    auto thumbnails = std::make_shared<tests::ManualThumbnails>();
    MenuBarItemCell cell;
    int loaded = 0;
    cell.thumbnailLoaded = [&](const QPixmap&) { ++loaded; };
    cell.loadThumbnail(thumbnails, QUrl::fromLocalFile(QStringLiteral("/captures/a.png")), {150, 150}, 2);
    // An empty weak pointer stands for the absent service. The call must still cancel the request
    // for a.png, or that picture could land in a cell now meant for b.png.
    cell.loadThumbnail(std::weak_ptr<ThumbnailsService>(), QUrl::fromLocalFile(QStringLiteral("/captures/b.png")), {150, 150}, 2);
    EXPECT_EQ(thumbnails->cancellations, 1);

    thumbnails->deliverAll(QImage(10, 10, QImage::Format_ARGB32));
    runQueuedMainWork();
    EXPECT_EQ(loaded, 0);
    EXPECT_TRUE(cell.thumbnail().isNull());
}

// Several share states meet in one cell state: preparing and uploading both give uploading, and
// cancelled falls back to notUploaded, so the cell offers the upload again.
TEST(MenuBarItemActionStates, EachShareStateHasItsCellState)
{
    EXPECT_EQ(actionState(ShareState::preparingForUploading), State::uploading);
    EXPECT_EQ(actionState(ShareState::uploading), State::uploading);
    EXPECT_EQ(actionState(ShareState::error), State::error);
    EXPECT_EQ(actionState(ShareState::uploaded), State::uploaded);
    EXPECT_EQ(actionState(ShareState::cancelled), State::notUploaded);
    EXPECT_EQ(actionState(ShareState::notUploaded), State::notUploaded);
    EXPECT_EQ(actionState(ShareState::unknown), State::unknown);
}

} // namespace
} // namespace orvel
