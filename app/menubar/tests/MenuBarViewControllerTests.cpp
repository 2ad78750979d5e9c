/*
 * Drives the menu bar popover with mouse, key, wheel and drop input, then checks its geometry,
 * pixels, focus, view model and the calls it makes on fake services. The fixture's show() sets the
 * library, assembles the window and waits until the list has its rows and the first cell is
 * filled; the helpers for cells, clicks and keys go through m_controller, so they need that call
 * first. The fakes record what the window asks for, and they send share states, thumbnails and
 * recognised text when a test tells them to. Work that ends at an unknown time is awaited with
 * processEventsUntil(), since the list and its cells are made off the main thread. Tests that need
 * several windows reset m_controller between them.
 */
#include "app/menubar/CaptureListView.h"
#include "app/menubar/MenuBarSceneAssembler.h"
#include "app/menubar/MenuModeSelectionView.h"
#include "app/menubar/tests/MenuBarTestEnvironment.h"

#include "app/core/hotkeys/HotKeySettingsService.h"
#include "app/core/settings/InputSettingsService.h"
#include "app/core/settings/SettingsService.h"
#include "OrvelShared/foundation/strings/Strings.h"
#include "app/onboarding/TutorialViews.h"
#include "app/testing/ChildTestExpectations.h"
#include "app/testing/DefaultShortcuts.h"
#include "app/controls/tests/ControlTestSupport.h"

#include "OrvelUI/appearance/Appearance.h"
#include "OrvelUI/hover/HoverButton.h"
#include "OrvelUI/search/EditableSearchField.h"
#include "Platform/testing/DropReceiverProgram.h"
#include "Platform/testing/EventLoop.h"
#include "Platform/testing/NearColours.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>

#include <gtest/gtest.h>

namespace orvel {
namespace {

using testing::processEventsUntil;

// The launch service as the window sees it.
class RecordingWindowDelegate : public QObject,
                                public MenuBarViewControllerDelegate,
                                public MainSettingsMenuManagerDelegate {
public:
    // The request is only counted and nothing is hidden, so a test can go on using the window
    // after the popover was told to close.
    void closePopover() override { ++closes; }
    void selectScreenAreaFromMenu() override { ++areaSelections; }
    void showPopover() override { ++shows; }
    bool isRecordingScreencast() const override { return recording; }
    // These commands are left empty because no test here checks them.
    void settingsPressed() override {}
    void capturePreviousSelectionPressed() override {}
    void captureWindowPressed() override {}
    void recordWindowPressed() override {}
    void socialImageEditorPressed() override {}
    void logoutPressed() override {}

    // The counts run on for the whole test, so a test with several closes compares with the value
    // from before the step. They start at zero in each test, since gtest makes a new fixture
    // object for it.
    int closes = 0;
    int areaSelections = 0;
    int shows = 0;
    bool recording = false;
};

// The window over a library of real files, shown on the test's X server.
class MenuBarViewControllerTest : public tests::MenuBarTestEnvironment {
protected:
    // Runs in the reverse order of SetUp(): the window goes first, while the services it was
    // assembled with are still installed, and the base class takes down its part last.
    void TearDown() override
    {
        m_controller.reset();
        // An ASSERT that fails leaves the test body at once and skips its menu->close() or
        // picker->close(). Closing every top-level window here keeps such a popup from holding the
        // pointer and keyboard in the next test.
        for (QWidget* window : QApplication::topLevelWidgets())
            window->close();
        MenuBarTestEnvironment::TearDown();
    }

    // The base class goes first because it installs the services, and the shortcuts are written
    // through the hotkey service resolved from the container. Without them the key tests would
    // depend on whatever shortcuts were stored.
    void SetUp() override
    {
        MenuBarTestEnvironment::SetUp();
        // The list's shortcuts, as the application writes them at its start.
        testing::setDefaultShortcuts(
            *ServiceContainer::shared().resolve<HotKeySettingsService>(QStringLiteral("hotkeySettingsService")));
    }

    // Builds a new window over the files and returns it ready for input. The reference belongs to
    // m_controller and ends with the next show() or reset(). The waits use EXPECT because ASSERT
    // needs a function returning void, so after a timeout the failure is recorded and the test
    // runs on.
    MenuBarViewController& show(const QList<QUrl>& files)
    {
        setLibrary(files);
        // The one delegate object is passed twice because it implements both interfaces. An older
        // window still held by m_controller would be destroyed only after the new one is
        // assembled, so tests with several rounds reset it themselves.
        m_controller = MenuBarSceneAssembler::assemble(std::make_shared<MenuBarViewModel>(), &m_delegate, &m_delegate);
        // The offset leaves screen space to the left and above. A pointer sent to (-50, -50) of
        // the window lands at (150, 50) on the screen, outside the window, and another program's
        // window fits to the left of x 200.
        m_controller->move(200, 100);
        m_controller->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_controller.get()));
        // The row count comes first, because the wait after it takes the first URL of the model,
        // which must not be empty when files were given.
        EXPECT_TRUE(processEventsUntil([&] { return list().model()->rowCount() == files.size(); }));
        // The cells in sight are made as the list paints, which a busy machine does later.
        EXPECT_TRUE(processEventsUntil(
            [&] { return files.isEmpty() || cell(list().listModel().fileURLs().constFirst()) != nullptr; }));
        processEvents();
        return *m_controller;
    }

    // Each file is a minute older than the one before, so library(3) gives "Shot 0.png", "Shot
    // 1.png" and "Shot 2.png" of 0, 1 and 2 minutes ago. The list shows the newest first, which
    // lets the tests use files.at(n) for the capture in row n.
    QList<QUrl> library(int count)
    {
        QList<QUrl> files;
        for (int index = 0; index < count; ++index)
            files.append(makeCapture(QStringLiteral("Shot %1.png").arg(index), index));
        return files;
    }

    CaptureListView& list() const { return m_controller->collectionView(); }
    // The rectangle is in the viewport's coordinates and moves with the scroll position. Input
    // therefore goes to list().viewport(), and positions in a picture of the whole window have to
    // be mapped first.
    QRect cellRect(int row) const { return list().cellRect(row); }
    MenuBarItemDelegate::Layout cellParts(int row) const { return MenuBarItemDelegate::layout(cellRect(row)); }
    // Null while the capture has no filled cell. Scrolling far away or a long hiding drops cells,
    // so look the cell up again after either instead of keeping the pointer.
    MenuBarItemCell* cell(const QUrl& url) const { return list().listModel().filledCell(url); }
    // The list's cells are made off the main thread: a busy machine may not
    // have made the capture's yet.
    bool showsThumbnail(const QUrl& url) const
    {
        const MenuBarItemCell* shown = cell(url);
        return shown && !shown->thumbnail().isNull();
    }
    // Clicks inside the thumbnail, 30 pixels above its centre, then runs the event loop briefly.
    // What the click sets off may take longer than that, so callers wait for such results
    // themselves.
    void clickCell(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QTest::mouseClick(list().viewport(), Qt::LeftButton, modifiers, cellParts(row).thumbnail.center() - QPoint(0, 30));
        processEvents();
    }
    // Puts the real pointer over the cell, as the keyboard commands read it.
    void pointAt(int row) const
    {
        // The pointer's move comes back as an event from the X server, so the row is hovered only
        // some time after setPos(). The result of the wait is not checked here; a pointer that did
        // not arrive shows in the caller's expectations.
        QCursor::setPos(list().viewport()->mapToGlobal(cellRect(row).center()));
        processEventsUntil([&] { return list().hoveredRow() == row; });
    }
    // Shows the library with its first capture in the share state; that capture's cell.
    MenuBarItemCell* showFirstIn(ShareState state, const QList<QUrl>& files)
    {
        // The state is stored before the window is made, so the cell starts with it and needs no
        // update. The list of files must not be empty, and the returned cell can be null, which
        // callers check before using it.
        store->states.insert(files.at(0), state);
        show(files);
        return cell(files.at(0));
    }
    void moveTo(const QPoint& point) const
    {
        // Takes a point in the viewport's coordinates, as cellRect() and cellParts() give them.
        QTest::mouseMove(list().viewport(), point);
        processEvents();
    }
    // The key goes to the window itself, whichever widget has the focus. Tests about focus send
    // their keys to the focused widget or to a button instead.
    void type(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QTest::keyClick(m_controller.get(), Qt::Key(key), modifiers);
        processEvents();
    }
    // A fixed 30 ms with no condition, enough for events already queued. It cannot tell whether
    // work on another thread has finished, so it is no replacement for processEventsUntil() there.
    static void processEvents() { testing::processEventsFor(std::chrono::milliseconds(30)); }
    // Hides the popover and shows it again, as a second click on the status item does.
    void reopen() const
    {
        // The same window object is hidden and shown, unlike with show(), so a test can see what a
        // hiding keeps and what it resets.
        m_controller->hide();
        processEvents();
        m_controller->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_controller.get()));
        processEvents();
    }
    // How many cells the first line of the list holds.
    int columns() const
    {
        // Counts the leading rows whose top equals that of row 0. With five captures in two
        // columns, rows 0 and 1 share a top and row 2 is lower, so the result is 2. The row count
        // ends the loop too: one capture gives 1 and an empty list 0.
        int count = 0;
        while (count < list().model()->rowCount() && cellRect(count).top() == cellRect(0).top())
            ++count;
        return count;
    }
    void scrollDown() const
    {
        const QPoint centre = list().viewport()->rect().center();
        // An angle of -120 is one notch of an ordinary wheel towards the user. The pixel delta is
        // left empty, as a wheel mouse reports it, so the list has to go by the angle.
        QWheelEvent wheel(centre, list().viewport()->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(list().viewport(), &wheel);
        processEvents();
    }
    // The popover as the user sees it: the window's pixels on the X server.
    QImage windowPicture() const { return m_controller->grab().toImage(); }
    SettingsService& settings() const
    {
        return *ServiceContainer::shared().resolve<SettingsService>(QStringLiteral("settingsService"));
    }
    static QMessageBox* confirmation(QWidget& window) { return window.findChild<QMessageBox*>(QStringLiteral("deleteConfirmation")); }
    static QMenu* shownMainSettingsMenu()
    {
        // The visibility check matters because a closed menu can live on as a hidden top-level
        // widget. The result is null until the menu is on screen, so callers can poll this.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible() && widget->objectName() == QStringLiteral("mainSettingsMenu"))
                return qobject_cast<QMenu*>(widget);
        return nullptr;
    }

    // Declared before m_controller so that it is destroyed after it: the window holds pointers to
    // this delegate.
    RecordingWindowDelegate m_delegate;
    std::unique_ptr<MenuBarViewController> m_controller;
};

// MARK: - Layout and painting

TEST_F(MenuBarViewControllerTest, TheListFillsTheLowerPartInTwoColumns)
{
    MenuBarViewController& window = show(library(5));
    EXPECT_EQ(window.size(), QSize(350, 520));
    // The parts add up to the window's 350 by 520: the list begins at 120 and is 400 high. The
    // mode buttons are centred, with 85 + 180 + 85 = 350, and the gear ends at 340, which leaves
    // 10 pixels on its right.
    EXPECT_EQ(list().geometry(), QRect(0, 120, 350, 400));
    EXPECT_EQ(window.settingsButton().geometry(), QRect(315, 7, 25, 25));
    EXPECT_EQ(window.modeSelectionView().geometry(), QRect(85, 10, 180, 50));
    EXPECT_EQ(cellRect(0).height(), 184);
    EXPECT_EQ(cellRect(0).top(), cellRect(1).top()) << "two cells per row";
    // QRect::bottom() is the last row of pixels inside the rectangle, so the gap needs the extra -
    // 1. The first cell covers 9 to 192, the next line starts at 202, and 202 - 192 - 1 is 9.
    EXPECT_EQ(cellRect(2).top() - cellRect(0).bottom() - 1, 9);
    EXPECT_EQ(cellRect(0).topLeft(), QPoint(9, 9));
    // The columns get a small tolerance because the width need not divide evenly: in a viewport of
    // 350 pixels, three gaps of 9 leave 323 for two cells.
    EXPECT_NEAR(cellRect(1).left() - cellRect(0).right() - 1, 9, 1);
    EXPECT_NEAR(cellRect(1).right() + 1, list().viewport()->width() - 9, 2);
    EXPECT_EQ(cellRect(0).width(), cellRect(1).width());
    EXPECT_EQ(window.statusTextField().text(), QString());
    EXPECT_GE(window.searchField().geometry().height(), 29);
}

TEST_F(MenuBarViewControllerTest, OnlyTheCellsOnScreenAreFilledAndThumbnailsComeAtCellSize)
{
    show(library(60));
    // Lines start 193 pixels apart (184 plus the gap of 9), so the 400 pixels of the list show two
    // whole lines and the top of a third, six cells in all. The limits allow for a margin around
    // those but not for anything near the 60 captures.
    const int filled = list().listModel().filledCellCount();
    EXPECT_GT(filled, 3);
    EXPECT_LT(filled, 20);
    ASSERT_FALSE(thumbnails->pending.empty());
    // Asks for at least one request first, since front() of an empty container is undefined. The
    // requested size is then compared with the layout's thumbnail area, not with the size of the
    // capture.
    EXPECT_EQ(thumbnails->pending.front().size.height(), cellParts(0).thumbnail.height());
    EXPECT_NEAR(thumbnails->pending.front().size.width(), cellParts(0).thumbnail.width(), 8);

    QImage picture(320, 200, QImage::Format_ARGB32);
    picture.fill(Qt::green);
    // Thumbnails arrive only when the test delivers them, so the cells have stayed without one up
    // to here.
    thumbnails->deliverAll(picture);
    ASSERT_TRUE(processEventsUntil([&] { return showsThumbnail(list().listModel().fileURLs().constFirst()); }));
    const QImage painted = list().viewport()->grab().toImage();
    // The grabbed picture is in device pixels while the layout is in logical ones, hence the
    // multiplication by the ratio.
    const QColor centre = painted.pixelColor(cellParts(0).thumbnail.center() * painted.devicePixelRatio());
    EXPECT_GT(centre.green(), 150);
    EXPECT_LT(centre.red(), 80);
}

// A hidden popover keeps no thumbnails: its cells go, and the next showing
// asks for the thumbnails of the cells on screen again.
TEST_F(MenuBarViewControllerTest, ThumbnailsOutliveAShortHidingAndAreDroppedAfterALongOne)
{
    show(library(6));
    QImage picture(320, 200, QImage::Format_ARGB32);
    picture.fill(Qt::green);
    thumbnails->deliverAll(picture);
    const QUrl first = list().listModel().fileURLs().constFirst();
    ASSERT_TRUE(processEventsUntil([&] { return showsThumbnail(first); }));
    // Starting with no request left open, any request found after the reopening must be a new one.
    ASSERT_TRUE(thumbnails->pending.empty());

    // Opened again before the keep time ran out: nothing is made anew.
    m_controller->setThumbnailKeepTime(std::chrono::hours(1));
    m_controller->hide();
    processEvents();
    m_controller->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_controller.get()));
    processEvents();
    EXPECT_TRUE(thumbnails->pending.empty());
    EXPECT_FALSE(cell(first)->thumbnail().isNull());

    // With no keep time the hidden window lets its cells go. The wait makes sure this has happened
    // before the window is shown again; otherwise the old cells could still be there.
    m_controller->setThumbnailKeepTime(std::chrono::milliseconds(0));
    m_controller->hide();
    ASSERT_TRUE(processEventsUntil([&] { return list().listModel().filledCellCount() == 0; }));

    m_controller->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_controller.get()));
    // Six captures fill three lines, and the third is partly in sight, so all six cells ask again.
    ASSERT_TRUE(processEventsUntil([&] { return thumbnails->pending.size() == 6; }));
    // Blue tells the new thumbnails from the old green ones: a cell that had kept its old picture
    // would pass showsThumbnail() and fail the colour check.
    picture.fill(Qt::blue);
    thumbnails->deliverAll(picture);
    ASSERT_TRUE(processEventsUntil([&] { return showsThumbnail(first); }));
    EXPECT_EQ(cell(first)->thumbnail().toImage().pixelColor(10, 10), QColor(Qt::blue));
}

// A scroll through a long list holds the thumbnails of the cells in sight and
// a bounded margin around them, leaves no thumbnail to make for a cell it
// passed, and lets them all go once the popover has been closed long enough.
TEST_F(MenuBarViewControllerTest, AScrollThroughALongListKeepsABoundedMarginOfThumbnails)
{
    constexpr int captures = 400;
    show(library(captures));
    QImage picture(320, 200, QImage::Format_ARGB32);
    picture.fill(Qt::green);
    // 320 x 200 pixels of 4 bytes are 256000 bytes, or 250 kilobytes for each picture.
    const int pictureKilobytes = int(picture.sizeInBytes() / 1024);
    // Cancelled requests can still stand in the pending queue, so its size would also count cells
    // the scroll has passed. Only the requests somebody still waits for are counted.
    const auto waiting = [&] {
        return std::count_if(thumbnails->pending.cbegin(), thumbnails->pending.cend(),
                             [](const auto& request) { return !request.request.isCancelled(); });
    };
    // The lines in sight, partly or whole, two cells each.
    const int lineHeight = cellRect(2).top() - cellRect(0).top();
    const int cellsInSight = (list().viewport()->height() / lineHeight + 2) * columns();
    // The margin is kept above and below the visible part, hence twice the kept rows.
    const int cellsKept = cellsInSight + 2 * CaptureListView::keptRowsOutOfSight * columns();

    QScrollBar& scrollBar = *list().verticalScrollBar();
    int mostCells = 0;
    int mostKilobytes = 0;
    // Three turns move the list by 4 x 193 + 96 + 96 = 964 pixels, so the roughly 38200 pixels of
    // 200 lines take about 120 turns. The limit of 2000 only ends a scroll that no longer
    // advances.
    for (int turn = 0; scrollBar.value() < scrollBar.maximum(); ++turn) {
        ASSERT_LT(turn, 2000);
        // Fast and slow: a fast scroll's thumbnails have not come before it moves on.
        scrollBar.setValue(scrollBar.value() + (turn % 3 == 0 ? 4 * lineHeight : lineHeight / 2));
        // repaint() paints at once, where update() would wait for the event loop. Cells are made
        // as the list paints, so this turn's requests exist before they are counted.
        list().viewport()->repaint();
        EXPECT_LE(waiting(), cellsInSight) << "turn " << turn;
        // On every third turn, the one with the long jump, nothing is delivered, so those requests
        // are still open when the list moves on.
        if (turn % 3 != 0) {
            thumbnails->deliverAll(picture);
            QCoreApplication::processEvents();
        }
        // The peaks are taken on every turn, because a look at the end alone would miss a pile
        // that grew in the middle and was cleared later.
        mostCells = std::max(mostCells, list().listModel().filledCellCount());
        mostKilobytes = std::max(mostKilobytes, m_controller->keptThumbnailKilobytes());
    }
    EXPECT_LE(mostCells, cellsKept);
    EXPECT_LE(mostKilobytes, 16 * 1024);
    // All 400 pictures would take 100000 kilobytes, and a quarter of that is 25000. With these
    // numbers the fixed limit of 16384 is the stricter one; this check ties the use to the length
    // of the list.
    EXPECT_LT(mostKilobytes, captures * pictureKilobytes / 4);
    // Without this, a window that kept no thumbnails at all would pass both upper limits.
    EXPECT_GT(mostKilobytes, 0);
    // The end of the list is shown, its thumbnails as they come.
    thumbnails->deliverAll(picture);
    ASSERT_TRUE(processEventsUntil([&] { return showsThumbnail(list().listModel().fileURLs().constLast()); }));

    // A closed popover waits for no thumbnail, and after its keep time holds none.
    scrollBar.setValue(0);
    list().viewport()->repaint();
    // Some requests must be open before the hiding, or the check for none after it would prove
    // nothing.
    ASSERT_GT(waiting(), 0);
    m_controller->setThumbnailKeepTime(std::chrono::milliseconds(0));
    m_controller->hide();
    // No events run between hide() and this line, so the hiding itself has to cancel the requests.
    // The cells may go later, which is why they are awaited.
    EXPECT_EQ(waiting(), 0);
    EXPECT_TRUE(processEventsUntil([&] {
        return list().listModel().filledCellCount() == 0 && m_controller->keptThumbnailKilobytes() == 0;
    }));
}

// Whether a capture is uploaded is asked only of the captures the list rests
// on, each once: a scroll through a long library passes hundreds of captures,
// each of which would be read whole and asked about.
TEST_F(MenuBarViewControllerTest, OnlyTheCapturesTheListRestsOnAreCheckedForACloudCopy)
{
    constexpr int captures = 200;
    show(library(captures));
    const int lineHeight = cellRect(2).top() - cellRect(0).top();
    const int cellsInSight = (list().viewport()->height() / lineHeight + 2) * columns();
    // Turns the checked URLs into rows, in the order they were asked about. A capture asked about
    // twice would appear twice, so the number of rows also counts repeated questions.
    const auto checkedRows = [&] {
        QList<int> rows;
        for (const QUrl& url : shareService->checked())
            rows.append(int(list().listModel().fileURLs().indexOf(url)));
        return rows;
    };
    ASSERT_TRUE(processEventsUntil([&] { return !shareService->checked().isEmpty(); }));
    // A snapshot of the first rest. The later lists begin with the same entries, so its size marks
    // where the new ones start.
    const QList<int> atOpening = checkedRows();
    for (int row : atOpening)
        EXPECT_LT(row, cellsInSight);

    // A scroll that never rests, painting every step.
    QScrollBar& scrollBar = *list().verticalScrollBar();
    // The loop paints but never runs the event loop, so no timer can fire and the list never
    // counts as resting. Processing events in here would change what the test checks.
    while (scrollBar.value() < scrollBar.maximum()) {
        scrollBar.setValue(scrollBar.value() + lineHeight / 2);
        list().viewport()->repaint();
    }
    EXPECT_EQ(checkedRows(), atOpening);

    // At rest on the end of the list.
    ASSERT_TRUE(processEventsUntil([&] { return checkedRows().size() > atOpening.size(); }));
    // Leaves out the rows from the opening. With 200 captures and 8 cells in sight, the rest must
    // be rows from 192 on, and the last one, 199, must be among them.
    const QList<int> atEnd = checkedRows().mid(atOpening.size());
    for (int row : atEnd)
        EXPECT_GE(row, captures - cellsInSight);
    EXPECT_TRUE(atEnd.contains(captures - 1));

    // Back to the top, whose cells the scroll dropped: a rest on them again
    // asks nothing twice.
    scrollBar.setValue(0);
    list().viewport()->repaint();
    const QUrl first = list().listModel().fileURLs().constFirst();
    // A question that is not asked leaves nothing else to wait for, so the wait is on the new
    // cell's own seenAtRest. The count is compared only after that.
    ASSERT_TRUE(processEventsUntil([&] { return cell(first) && !cell(first)->seenAtRest; }));
    // The sum has to stay as it was, although the cells at the top were made a second time.
    EXPECT_EQ(checkedRows().size(), atOpening.size() + atEnd.size());
}

// MARK: - Selection and clicks

TEST_F(MenuBarViewControllerTest, SelectionButtonsFollowTheNumberOfSelectedCaptures)
{
    MenuBarViewController& window = show(library(3));
    // The tuple holds Edit, More and Share in that order, as do the expected values below.
    const auto enabled = [&] {
        return std::tuple(window.editButton().isEnabled(), window.moreButton().isEnabled(),
                          window.shareButton().isEnabled());
    };
    EXPECT_EQ(enabled(), std::tuple(false, false, false));
    clickCell(0, Qt::ControlModifier);
    EXPECT_EQ(enabled(), std::tuple(true, true, true));
    EXPECT_TRUE(cell(list().listModel().fileURLs().at(0))->isSelected());
    // Ctrl adds the second capture to the first. Edit works on a single capture, so it goes out
    // while More and Share stay.
    clickCell(1, Qt::ControlModifier);
    EXPECT_EQ(enabled(), std::tuple(false, true, true));

    // A click on the window's background ends selection mode.
    QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, QPoint(20, 15));
    // The point (20, 15) is left of the mode buttons, which begin at x 85, and above the list,
    // which begins at y 120, so the click reaches the window itself.
    EXPECT_EQ(enabled(), std::tuple(false, false, false));
    EXPECT_FALSE(cell(list().listModel().fileURLs().at(0))->isSelected());
}

TEST_F(MenuBarViewControllerTest, APlainClickCopiesTheLinkAndClosesThePopover)
{
    const QList<QUrl> files = library(3);
    show(files);
    // The state changes in the store after the window is up and no update is sent, so the click
    // has to work with what the store says at that moment.
    store->states.insert(files.at(1), ShareState::uploaded);
    clickCell(1);
    // The close request comes some time after the click. Waiting for it first also means that the
    // notification can be counted right away.
    ASSERT_TRUE(processEventsUntil([&] { return m_delegate.closes == 1; }));
    EXPECT_EQ(notifications->shown.size(), 1);
    EXPECT_TRUE(list().hasFocus() || m_controller->hasFocus());
}

TEST_F(MenuBarViewControllerTest, ShiftClickSelectsARange)
{
    const QList<QUrl> files = library(6);
    show(files);
    clickCell(1, Qt::ControlModifier);
    // The Ctrl-click on row 1 is the anchor, and the Shift-click on row 4 takes everything
    // between, both ends included: rows 1, 2, 3 and 4.
    clickCell(4, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(m_controller->viewModel().selectedItems().value(),
              (QSet<QUrl>{files.at(1), files.at(2), files.at(3), files.at(4)}));
}

// MARK: - Cells and their buttons

TEST_F(MenuBarViewControllerTest, AnUploadingCellSpinsShowsCancelUnderThePointerAndCancelsOnPress)
{
    const QList<QUrl> files = library(2);
    MenuBarItemCell* uploading = showFirstIn(ShareState::uploading, files);
    ASSERT_NE(uploading, nullptr);
    EXPECT_TRUE(uploading->isRotating());
    EXPECT_TRUE(list().listModel().hasRotatingCell());

    const QPoint button = cellParts(0).actionButton.center();
    // The pointer over the button is what turns the spinner into the cancel sign, so the move has
    // to come before the click.
    moveTo(button);
    EXPECT_EQ(uploading->actionState(), MenuBarItemActionState::cancel);
    QTest::mouseClick(list().viewport(), Qt::LeftButton, Qt::NoModifier, button);
    EXPECT_EQ(shareService->cancelled(), QList<QUrl>{files.at(0)});
    moveTo(cellParts(0).thumbnail.topLeft() + QPoint(20, 20));
    // The cancel has been asked for, but no update has changed the capture's state, so the cell
    // goes back to showing the upload once the pointer is off the button.
    EXPECT_EQ(uploading->actionState(), MenuBarItemActionState::uploading);
}

// An upload started by mistake is stopped by the next click: the cancel
// shows as soon as the upload starts under a pointer that stays on the
// button, whether the click comes at the same point or after a small move.
TEST_F(MenuBarViewControllerTest, TheClickAfterTheOneThatStartedAnUploadCancelsIt)
{
    const QList<QUrl> files = library(2);
    ASSERT_NE(showFirstIn(ShareState::notUploaded, files), nullptr);
    // Whether the cell that shows the capture now comes to show the state.
    const auto shows = [&](MenuBarItemActionState state) {
        // The cell is looked up anew on each turn of the wait and checked for null, since the
        // capture may be shown by another cell than before.
        return processEventsUntil([&] {
            const MenuBarItemCell* shown = cell(files.at(0));
            return shown && shown->actionState() == state;
        });
    };
    const QPoint button = cellParts(0).actionButton.center();
    moveTo(button);

    // Three rounds: a second click at the same point, one 2 pixels to the right and one 2 pixels
    // to the right and down. Each round ends with the capture not uploaded and the pointer back on
    // the button, so the next one starts alike.
    for (const QPoint& next : {button, button + QPoint(2, 0), button + QPoint(2, 2)}) {
        SCOPED_TRACE(::testing::Message() << "the second click at " << next.x() << "," << next.y());
        // The fakes' records grow through all the rounds, so each round compares with its own
        // starting sizes.
        const qsizetype sharedBefore = shareService->shared().size();
        const qsizetype cancelledBefore = shareService->cancelled().size();
        QTest::mouseClick(list().viewport(), Qt::LeftButton, Qt::NoModifier, button);
        ASSERT_EQ(shareService->shared().size(), sharedBefore + 1);
        // The share states report the upload's start, as they do.
        store->sendUpdate(files.at(0), ShareState::uploading);
        // The pointer has not moved since the first click, so the state update alone must bring up
        // the cancel sign.
        ASSERT_TRUE(shows(MenuBarItemActionState::cancel));

        // In the first round no move is sent at all. A cell that reacted only to mouse moves would
        // pass the other two rounds and fail this one.
        if (next != button)
            QTest::mouseMove(list().viewport(), next);
        QTest::mouseClick(list().viewport(), Qt::LeftButton, Qt::NoModifier, next);
        EXPECT_EQ(shareService->cancelled().size(), cancelledBefore + 1);
        // Reporting the cancelled upload brings the button back to its start, which the next round
        // needs for its first click.
        store->sendUpdate(files.at(0), ShareState::cancelled);
        ASSERT_TRUE(shows(MenuBarItemActionState::notUploaded));
        moveTo(button);
    }
    // Once the pointer leaves, the spinner is back.
    store->sendUpdate(files.at(0), ShareState::uploading);
    moveTo(cellParts(0).thumbnail.topLeft() + QPoint(20, 20));
    EXPECT_TRUE(shows(MenuBarItemActionState::uploading));
}

TEST_F(MenuBarViewControllerTest, AnUpdateReachesTheCellOfItsCaptureAfterTheListMoved)
{
    const QList<QUrl> files = library(3);
    show(files);
    // The update is queued for the main queue; a new capture arrives first
    // and moves every cell down one place.
    store->sendUpdate(files.at(1), ProgressText{QStringLiteral("↑ 1.0MB of 4.0MB")});
    // Minus one minute dates the file after every other, so it comes first in the list although it
    // is appended last below. The capture with the update moves from row 1 to row 2, and an update
    // tied to the row would show on files.at(0).
    const QUrl arrived = makeCapture(QStringLiteral("Arrived.png"), -1);
    setLibrary(files + QList<QUrl>{arrived});
    // The list is made off the main thread: a busy machine takes its time.
    ASSERT_TRUE(processEventsUntil([&] {
        // Cells are made as the list paints, so each turn of the wait paints once.
        list().viewport()->repaint();
        return cell(arrived) && cell(files.at(1));
    }));
    EXPECT_EQ(cell(files.at(1))->progressText(), QStringLiteral("↑ 1.0MB of 4.0MB"));
    EXPECT_FALSE(cell(arrived)->progressText());
    EXPECT_FALSE(cell(files.at(0))->progressText());
}

TEST_F(MenuBarViewControllerTest, TheShareButtonOffersTheDesktopsShareActions)
{
    const QList<QUrl> files = library(2);
    show(files);
    QTest::mouseClick(list().viewport(), Qt::LeftButton, Qt::NoModifier, cellParts(1).shareButton.center());
    // The picker is looked for without a wait: the click has to create it before mouseClick()
    // returns.
    auto* picker = m_controller->findChild<SharingServicePicker*>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->fileURLs(), QList<QUrl>{files.at(1)});
    ASSERT_FALSE(picker->services().isEmpty());
    EXPECT_EQ(picker->services().first()->text(), QStringLiteral("Copy Link"));
    // The action is triggered directly, so the test does not depend on where the menu places it.
    // The fake opener records the file instead of starting a program.
    picker->action(DesktopSharingService::open)->trigger();
    EXPECT_EQ(opened->urls, QList<QUrl>{files.at(1)});
    ASSERT_TRUE(processEventsUntil([&] { return m_delegate.closes == 1; }));
}

TEST_F(MenuBarViewControllerTest, ACellsContextMenuIsItsActionsMenu)
{
    const QList<QUrl> files = library(1);
    store->states.insert(files.at(0), ShareState::uploaded);
    show(files);
    const std::shared_ptr<ActionMenu>& menu = cell(files.at(0))->actionMenu();
    // Stops here on a null menu, because the next line reads its actions.
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->menuActions().size(), 6);
    // The event is built by hand with a local and a global position, the first to find the cell
    // and the second to place the menu on the screen.
    QContextMenuEvent event(QContextMenuEvent::Mouse, cellRect(0).center(), list().viewport()->mapToGlobal(cellRect(0).center()));
    QCoreApplication::sendEvent(list().viewport(), &event);
    ASSERT_TRUE(processEventsUntil([&] { return menu->isVisible(); }));
    // An open popup grabs the mouse and keyboard, so it is closed before the fixture goes.
    menu->close();
}

// MARK: - Dragging

TEST_F(MenuBarViewControllerTest, ADraggedCaptureCarriesItsLibraryFileForCopying)
{
    const QList<QUrl> files = library(2);
    show(files);
    CaptureListModel& model = list().listModel();
    EXPECT_EQ(model.supportedDragActions(), Qt::CopyAction);
    // mimeData() returns a new object that the caller owns, hence the unique_ptr.
    std::unique_ptr<QMimeData> data(model.mimeData({model.index(1)}));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->urls(), QList<QUrl>{files.at(1)});
    // This is the format GNOME's file manager reads: the action on the first line, then the
    // encoded URLs. "copy" keeps a paste from moving the file out of the library.
    EXPECT_EQ(data->data(QStringLiteral("x-special/gnome-copied-files")), "copy\n" + files.at(1).toEncoded());

    store->forgotten.insert(files.at(0));
    // A capture the store has forgotten gives no data, and neither does row 7 of a list of two,
    // whose index is invalid. Qt's item views start no drag when the data is null.
    EXPECT_EQ(model.mimeData({model.index(0)}), nullptr);
    EXPECT_EQ(model.mimeData({model.index(7)}), nullptr);
}

TEST_F(MenuBarViewControllerTest, ACaptureDraggedToAnotherProgramReachesItWhenItAsksAfterTheListHasGone)
{
    // The frame covers 20 to 179 in both directions and the popover starts at x 200, so the two
    // windows do not overlap and the drop cannot land on the popover.
    const QRect receiverFrame(20, 20, 160, 160);
    testing::DropReceiverProgram receiver(receiverFrame);
    ASSERT_TRUE(receiver.waitFor(QStringLiteral("ready")));
    const QList<QUrl> files = library(2);
    show(files);

    // Pressed on the first capture's thumbnail and let go over the other program's window.
    receiver.dropFrom(list().viewport()->mapToGlobal(cellParts(0).thumbnail.center()));

    // The receiver asks for the file only once the list and its window have gone.
    ASSERT_TRUE(receiver.waitFor(QStringLiteral("dropping")));
    // The window and its list are destroyed between the drop and the request for the data, so the
    // data must not depend on either of them.
    m_controller.reset();
    receiver.tell("take");
    const std::optional<QStringList> dropped = receiver.waitFor(QStringLiteral("dropped"));
    ASSERT_TRUE(dropped);
    // value(2) gives an empty string if the answer has too few fields, which fails the comparison
    // instead of stopping the program. Both paths become std::string so that gtest can print them.
    EXPECT_EQ(QUrl(dropped->value(2)).toLocalFile().toStdString(), files.at(0).toLocalFile().toStdString());
}

// MARK: - Keyboard

TEST_F(MenuBarViewControllerTest, KeysActOnTheCaptureUnderThePointer)
{
    // The video is a minute older, so it is in row 1 below the image.
    const QList<QUrl> files{makeCapture(QStringLiteral("Shot.png"), 0), makeCapture(QStringLiteral("Cast.mp4"), 1)};
    MenuBarViewController& window = show(files);
    window.activateWindow();
    pointAt(0);
    type(Qt::Key_E);
    // ASSERT, because front() on the next line needs an element.
    ASSERT_EQ(imageEditor->openedFiles.size(), 1u);
    EXPECT_EQ(imageEditor->openedFiles.front().url, files.at(0));

    // Space selects the capture under the pointer without turning on selection mode, unlike
    // Ctrl+A.
    type(Qt::Key_Space);
    EXPECT_EQ(window.viewModel().selectedItems().value(), QSet<QUrl>{files.at(0)});
    EXPECT_FALSE(window.viewModel().selectionMode().value());

    // files.at(0) is still selected here, yet only the capture under the pointer is deleted: for
    // this key the pointer counts and the selection does not.
    pointAt(1);
    type(Qt::Key_D);
    EXPECT_EQ(store->deleted, QList<QUrl>{files.at(1)});

    // Away from the cells nothing happens.
    QCursor::setPos(window.mapToGlobal(QPoint(5, 5)));
    // The list has to hear that the pointer has left, or E would still act on the last hovered
    // cell.
    processEvents();
    type(Qt::Key_E);
    EXPECT_EQ(imageEditor->openedFiles.size(), 1u);
}

TEST_F(MenuBarViewControllerTest, CtrlDDeletesFiveAtOnceAndAsksWithSix)
{
    const QList<QUrl> files = library(6);
    MenuBarViewController& window = show(files);
    type(Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(window.viewModel().selectionMode().value());
    EXPECT_EQ(window.viewModel().selectedItems().value().size(), 6);
    // Six is the first number that needs a question, so nothing may be deleted yet. While the
    // question is open the popover must not close, as shouldClosePopover() reports.
    type(Qt::Key_D, Qt::ControlModifier);
    QMessageBox* question = confirmation(window);
    ASSERT_NE(question, nullptr);
    EXPECT_FALSE(window.shouldClosePopover());
    // Refusing deletes nothing and leaves all six selected, which the next step relies on.
    question->reject();
    processEvents();
    EXPECT_TRUE(store->deleted.isEmpty());
    EXPECT_TRUE(window.shouldClosePopover());

    // The Ctrl-click takes one capture out of the six. Five is the largest number deleted without
    // a question.
    clickCell(0, Qt::ControlModifier);
    EXPECT_EQ(window.viewModel().selectedItems().value().size(), 5);
    type(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(store->deleted.size(), 5);

    // Escape with Shift must not end selection mode; only the plain key does.
    type(Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_TRUE(window.viewModel().selectionMode().value());
    type(Qt::Key_Escape);
    EXPECT_FALSE(window.viewModel().selectionMode().value());

    type(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(pasteboardInput->pastes, 1);
}

// MARK: - Search, status, modes and the background

TEST_F(MenuBarViewControllerTest, TheSearchFieldNarrowsTheListAndFollowsTheRecognitionSetting)
{
    const QList<QUrl> files = library(3);
    // The recognised text is set before the window opens. It is in capitals and the search below
    // in small letters, so the match must ignore case.
    ocr->recognize(files.at(2), QStringLiteral("INVOICE total"));
    MenuBarViewController& window = show(files);
    window.activateWindow();
    QTest::mouseClick(&window.searchField(), Qt::LeftButton);
    // back() needs an element, so the test first waits for the event that the click on the field
    // sends.
    ASSERT_TRUE(processEventsUntil([&] { return !analytics->events.empty(); }));
    EXPECT_EQ(analytics->events.back().event, ActionType::searchBarActivated);
    QTest::keyClicks(&window.searchField(), QStringLiteral("invoice"));
    ASSERT_TRUE(processEventsUntil([&] { return list().model()->rowCount() == 1; }));
    EXPECT_EQ(list().listModel().fileURLs(), QList<QUrl>{files.at(2)});

    // The text shows the sum of the two numbers, 4 + 1.
    ocr->status.send({4, 1});
    ASSERT_TRUE(processEventsUntil([&] { return window.statusTextField().text() == QStringLiteral("Indexing 5 items"); }));

    // Turning recognition off has to disable the field and also clear it. Words left in a disabled
    // field would keep the list narrowed to one capture with no way for the user to undo it.
    settings().enableOCRFeature().set(false);
    ASSERT_TRUE(processEventsUntil([&] { return !window.searchField().isEnabled(); }));
    EXPECT_TRUE(window.searchField().text().isEmpty());
    EXPECT_TRUE(processEventsUntil([&] { return list().model()->rowCount() == 3; })) << list().model()->rowCount();
}

TEST_F(MenuBarViewControllerTest, AModeButtonStoresTheModeAndStartsTheAreaSelection)
{
    MenuBarViewController& window = show(library(1));
    QTest::mouseClick(window.modeSelectionView().button(MenuModeSelectionView::ButtonType::gif), Qt::LeftButton);
    EXPECT_EQ(ServiceContainer::shared().resolve<InputSettingsService>(QStringLiteral("inputSettingsService"))->captureModeType(),
              CaptureModeType::gif);
    // One press does both things: the mode is stored and the delegate is asked once for an area.
    EXPECT_EQ(m_delegate.areaSelections, 1);
}

TEST_F(MenuBarViewControllerTest, TheModeButtonsStartFromTheRecordingState)
{
    // The flag is set before show(), because the window asks for the recording state while it is
    // being set up.
    m_delegate.recording = true;
    MenuBarViewController& window = show(library(1));
    for (const HoverButton* button : window.modeSelectionView().allButtons())
        EXPECT_FALSE(button->isEnabled());
}

TEST_F(MenuBarViewControllerTest, AnEmptyLibraryShowsTheTutorialAndDoesNotScroll)
{
    account->tutorialFinished = false;
    MenuBarViewController& window = show({});
    // The camera may be used here, so the pending tutorial can start at once.
    auto* pending = qobject_cast<ActivateTutorialView*>(window.backgroundView());
    // qobject_cast gives null both for no background view and for a view of another type, so this
    // one check covers the two.
    ASSERT_NE(pending, nullptr);
    // isVisibleTo() asks whether the button would show together with its parent, which does not
    // depend on the parent being on screen at this moment.
    EXPECT_TRUE(pending->exitTutorialButton()->isVisibleTo(pending));
    EXPECT_TRUE(list().disableScroll());

    // One capture removes the background view, and emptying the library brings a new one. The
    // tutorial is now finished, so the new view must not offer the button for leaving it.
    account->tutorialFinished = true;
    setLibrary({makeCapture(QStringLiteral("a.png"))});
    EXPECT_TRUE(processEventsUntil([&] { return window.backgroundView() == nullptr; }));
    setLibrary({});
    ASSERT_TRUE(processEventsUntil([&] { return window.backgroundView() != nullptr; }));
    auto* activate = qobject_cast<ActivateTutorialView*>(window.backgroundView());
    ASSERT_NE(activate, nullptr);
    EXPECT_FALSE(activate->exitTutorialButton()->isVisibleTo(activate));
}

TEST_F(MenuBarViewControllerTest, TheGearButtonOpensTheMainMenu)
{
    MenuBarViewController& window = show(library(1));
    QTest::mouseClick(&window.settingsButton(), Qt::LeftButton);
    QMenu* menu = nullptr;
    // The condition also stores what it finds, so the menu is set once the wait succeeds and stays
    // null if it times out.
    ASSERT_TRUE(processEventsUntil([&] { return (menu = shownMainSettingsMenu()) != nullptr; }));
    // The global shortcuts are off while the menu is open and come back when it closes, so a menu
    // that closed without turning them on would leave the user without shortcuts.
    EXPECT_FALSE(hotKeys->enabled);
    menu->close();
    EXPECT_TRUE(hotKeys->enabled);
}

TEST_F(MenuBarViewControllerTest, TabGoesThroughTheControlsThatCanActInReadingOrder)
{
    MenuBarViewController& window = show(library(2));
    // The round starts with the keyboard on the window. The focus is dependable only in an active
    // window, hence the wait after this.
    window.makeListFirstResponder();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const QList<HoverButton*> modes = window.modeSelectionView().allButtons();
    QWidget* const search = window.findChild<EditableSearchField*>(QStringLiteral("searchField"));
    const struct {
        const char* name;
        bool selected;
        // The widgets in the order Tab must reach them. The last entry is the window itself, so
        // each round ends where it began and the next can start without a reset.
        QList<QWidget*> order;
    } cases[] = {
        {"nothing selected: the selection buttons are left out", false,
         {modes.at(0), modes.at(1), modes.at(2), &window.settingsButton(), search, &window}},
        {"a capture selected", true,
         {modes.at(0), modes.at(1), modes.at(2), &window.settingsButton(), &window.editButton(), &window.moreButton(),
          &window.shareButton(), search, &window}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Selecting a capture enables Edit, More and Share, and Qt's Tab order skips disabled
        // widgets, so they appear only in the second round.
        if (testCase.selected)
            clickCell(0, Qt::ControlModifier);
        ASSERT_EQ(QApplication::focusWidget(), &window) << "the list has the keyboard between the rounds";
        for (QWidget* next : testCase.order) {
            // The focused widget is read again for each press, as the real keyboard would find it.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
        }
    }
}

TEST_F(MenuBarViewControllerTest, ReturnOrSpacePressesTheButtonTabReached)
{
    const QList<QUrl> files = library(2);
    MenuBarViewController& window = show(files);
    clickCell(1, Qt::ControlModifier);
    // Gives the button the focus as Tab would, then sends the key to the button itself and not to
    // the window as type() does.
    const auto pressWith = [](QWidget& button, Qt::Key key) {
        button.setFocus(Qt::TabFocusReason);
        QTest::keyClick(&button, key);
        processEvents();
    };

    pressWith(*window.modeSelectionView().button(MenuModeSelectionView::ButtonType::gif), Qt::Key_Space);
    EXPECT_EQ(ServiceContainer::shared().resolve<InputSettingsService>(QStringLiteral("inputSettingsService"))->captureModeType(),
              CaptureModeType::gif);
    EXPECT_EQ(m_delegate.areaSelections, 1);

    // The three presses use Space, Return and Enter, the last being the key on the number pad, so
    // each of them is covered once.
    pressWith(window.shareButton(), Qt::Key_Return);
    SharingServicePicker* picker = nullptr;
    ASSERT_TRUE(processEventsUntil([&] { return (picker = window.findChild<SharingServicePicker*>()) != nullptr; }));
    EXPECT_EQ(picker->fileURLs(), QList<QUrl>{files.at(1)});
    picker->close();

    pressWith(window.settingsButton(), Qt::Key_Enter);
    QMenu* menu = nullptr;
    ASSERT_TRUE(processEventsUntil([&] { return (menu = shownMainSettingsMenu()) != nullptr; }));
    menu->close();
    // The capture selected at the start is still selected, so none of the keys went on to the
    // list, where Return acts as a click on a cell.
    EXPECT_TRUE(window.viewModel().selectedItems().value().contains(files.at(1))) << "Return pressed the button only";
}

// A palette of either kind, with a window colour no default palette has.
QPalette popoverPalette(bool dark)
{
    // The first colour is for buttons and the second for the window; QPalette works out the
    // remaining roles from these two.
    return dark ? QPalette(QColor(0x50, 0x50, 0x56), QColor(0x2a, 0x2b, 0x30))
                : QPalette(QColor(0xd8, 0xd8, 0xdc), QColor(0xf0, 0xef, 0xea));
}

// Sets the application's palette for one scope. Declared inside a loop's body, it puts the earlier
// palette back at the end of each round, and also when an ASSERT leaves the test early.
class ScopedApplicationPalette {
public:
    explicit ScopedApplicationPalette(const QPalette& palette) { QApplication::setPalette(palette); }
    ~ScopedApplicationPalette() { QApplication::setPalette(m_saved); }

private:
    // Member initialisers run before the constructor's body, so this holds the palette from before
    // setPalette().
    QPalette m_saved = QApplication::palette();
};

// The largest difference of one colour channel between two pictures of one size.
int largestChange(const QImage& first, const QImage& second)
{
    // Reads both pictures at the first one's coordinates, so the second must be at least as large.
    // Alpha is not compared. Pixels of (10, 20, 30) and (10, 90, 25) differ by 0, 70 and 5, which
    // gives 70.
    int largest = 0;
    for (int y = 0; y < first.height(); ++y) {
        for (int x = 0; x < first.width(); ++x) {
            const QColor before = first.pixelColor(x, y);
            const QColor after = second.pixelColor(x, y);
            largest = std::max({largest, std::abs(before.red() - after.red()), std::abs(before.green() - after.green()),
                                std::abs(before.blue() - after.blue())});
        }
    }
    return largest;
}

TEST_F(MenuBarViewControllerTest, TheListAndAnEmptySearchResultShowThePopoversBackground)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const ScopedApplicationPalette palette(popoverPalette(dark));
        const QColor background = popoverPalette(dark).color(QPalette::Window);
        const QList<QUrl> files = library(1);
        ocr->recognize(files.at(0), QStringLiteral("receipt"));
        MenuBarViewController& window = show(files);
        // One capture fills only the left cell of the first line, so a point 30 pixels in from the
        // bottom right corner lies on the bare list.
        const QPoint belowTheCells = list().geometry().bottomRight() - QPoint(30, 30);
        EXPECT_PRED3(testing::isNear, windowPicture().pixelColor(belowTheCells), background, 2);

        const auto* noMatches = window.findChild<QLabel*>(QStringLiteral("noMatchesLabel"));
        // The label exists from the start and is only hidden, so this pointer serves for the whole
        // round.
        ASSERT_NE(noMatches, nullptr);
        EXPECT_FALSE(noMatches->isVisible());

        // A search that finds nothing says so, in words, on the same background.
        window.searchField().setText(QStringLiteral("no such words"));
        ASSERT_TRUE(processEventsUntil([&] { return list().model()->rowCount() == 0; }));
        processEvents();
        EXPECT_TRUE(noMatches->isVisible());
        EXPECT_TRUE(noMatches->text().contains(QStringLiteral("“no such words”"))) << qPrintable(noMatches->text());
        EXPECT_TRUE(list().viewport()->geometry().contains(noMatches->geometry()));
        const QImage empty = windowPicture();
        // Two points near the left edge, away from the centred words, show that the emptied list
        // keeps the popover's colour from top to bottom.
        EXPECT_PRED3(testing::isNear, empty.pixelColor(list().geometry().topLeft() + QPoint(20, 20)), background, 2);
        EXPECT_PRED3(testing::isNear, empty.pixelColor(list().geometry().bottomLeft() + QPoint(20, -20)), background, 2);
        // The label's rectangle is mapped to the window, because the picture is of the whole
        // window.
        const QRect words = QRect(noMatches->mapTo(&window, QPoint(0, 0)), noMatches->size());
        bool wordsDrawn = false;
        // Goes along the label's middle row until one pixel differs from the background by more
        // than 24. A visible label whose text had the background's colour would find none.
        for (int x = words.left(); x < words.right() && !wordsDrawn; ++x)
            wordsDrawn = !testing::isNear(empty.pixelColor(x, words.center().y()), background, 24);
        EXPECT_TRUE(wordsDrawn) << "the words are drawn across the list's middle";

        window.searchField().clear();
        ASSERT_TRUE(processEventsUntil([&] { return list().model()->rowCount() == 1; }));
        EXPECT_FALSE(noMatches->isVisible());
        // The window goes before the palette is put back at the end of the round, so the next one
        // is built under its own palette.
        m_controller.reset();
    }
}

// The words over an empty search are secondary text, in a grey that stands
// out from the list in a desktop's light and dark palettes alike (which set
// the usual roles and leave the placeholder colour as it was), also when the
// desktop switches while the popover is open.
TEST_F(MenuBarViewControllerTest, TheWordsOverAnEmptySearchReadInEitherLook)
{
    // Starts in the light look and puts the earlier palette back at the end, although the loop
    // sets others in between.
    const ScopedApplicationPalette atStart(testing::lightPalette());
    const QList<QUrl> files = library(1);
    MenuBarViewController& window = show(files);
    window.searchField().setText(QStringLiteral("no such words"));
    ASSERT_TRUE(processEventsUntil([&] { return list().model()->rowCount() == 0; }));
    const auto* noMatches = window.findChild<QLabel*>(QStringLiteral("noMatchesLabel"));
    ASSERT_NE(noMatches, nullptr);

    // Dark comes first because the window opened in light, so both rounds are real switches with
    // the popover open.
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const QPalette look = dark ? testing::darkPalette() : testing::lightPalette();
        QApplication::setPalette(look);
        // The widgets hear of the application's palette through the event loop.
        ASSERT_TRUE(processEventsUntil([&] { return isDarkAppearance(window) == dark; }));
        processEvents();
        ASSERT_TRUE(noMatches->isVisible());
        const QImage picture = windowPicture();
        const QRect label(noMatches->mapTo(&window, QPoint(0, 0)), noMatches->size());
        // The label can be taller than its text, so only a band of two line heights around its
        // middle is read, cut to the label's own rectangle.
        const QRect words = label.intersected(
            QRect(label.left(), label.center().y() - noMatches->fontMetrics().height(), label.width(),
                  2 * noMatches->fontMetrics().height()));
        // The extremes start at the opposite ends, so the first pixel read replaces both.
        int darkest = 255;
        int lightest = 0;
        for (int y = words.top(); y <= words.bottom(); ++y) {
            for (int x = words.left(); x <= words.right(); ++x) {
                const int lightness = picture.pixelColor(x, y).lightness();
                darkest = std::min(darkest, lightness);
                lightest = std::max(lightest, lightness);
            }
        }
        // Lightness runs from 0 to 255. In the dark look the lightest pixel must be more than 60
        // above the background, and in the light look the darkest more than 60 below it.
        const int background = look.color(QPalette::Window).lightness();
        if (dark)
            EXPECT_GT(lightest, background + 60) << "light words on the dark list";
        else
            EXPECT_LT(darkest, background - 60) << "dark words on the light list";
    }
}

// The keyboard alone, as a Linux user goes through a list: the arrows move a
// cell through the two columns, and the list's commands (E edits) act on it.
TEST_F(MenuBarViewControllerTest, ArrowsMoveTheCellThatReturnClicksAndTheCommandsActOn)
{
    const QList<QUrl> files = library(5);
    store->states.insert(files.at(3), ShareState::uploaded);
    MenuBarViewController& window = show(files);
    // The pointer is moved off the window, because the commands also act on the cell under it and
    // could hide a keyboard cell that did not move.
    QCursor::setPos(window.mapToGlobal(QPoint(-50, -50)));
    processEvents();

    struct Step {
        Qt::Key key;
        int row;
    };
    // The first press lands on the first cell; the ends hold.
    for (const Step& step : {Step{Qt::Key_Down, 0}, Step{Qt::Key_Right, 1}, Step{Qt::Key_Down, 3}, Step{Qt::Key_Down, 4},
                             Step{Qt::Key_Right, 4}, Step{Qt::Key_Up, 2}, Step{Qt::Key_Left, 1}, Step{Qt::Key_Home, 0},
                             Step{Qt::Key_Up, 0}, Step{Qt::Key_End, 4}}) {
        SCOPED_TRACE(QKeySequence(step.key).toString().toStdString());
        // E opens the current cell's capture in the editor, so the file opened last tells which
        // cell the keyboard is on.
        const size_t editedBefore = imageEditor->openedFiles.size();
        type(step.key);
        type(Qt::Key_E);
        ASSERT_EQ(imageEditor->openedFiles.size(), editedBefore + 1);
        EXPECT_EQ(imageEditor->openedFiles.back().url, files.at(step.row));
    }
    // The steps ended on row 4 with End, so that is the capture Delete must take.
    type(Qt::Key_Delete);
    EXPECT_EQ(store->deleted, QList<QUrl>{files.at(4)});

    // Left leads from row 4 to row 3, the capture stored as uploaded at the start, which is what
    // lets the plain Return below copy a link.
    type(Qt::Key_Left);
    type(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(window.viewModel().selectedItems().value(), QSet<QUrl>{files.at(3)}) << "Ctrl+Return is a Ctrl-click";
    // Leaves selection mode, so that the next Return counts as a plain click and not as a change
    // to the selection.
    type(Qt::Key_Escape);
    const int closes = m_delegate.closes;
    type(Qt::Key_Return);
    ASSERT_TRUE(processEventsUntil([&] { return m_delegate.closes == closes + 1; }));
    EXPECT_EQ(notifications->shown.size(), 1) << "a plain Return copies the link as a click does";

    // Each opening starts without the keyboard's cell.
    QCursor::setPos(window.mapToGlobal(QPoint(-50, -50)));
    processEvents();
    type(Qt::Key_Right);
    reopen();
    const size_t editedBefore = imageEditor->openedFiles.size();
    type(Qt::Key_E);
    // The pointer is outside and the reopened list has no keyboard cell, so E finds nothing to
    // edit.
    EXPECT_EQ(imageEditor->openedFiles.size(), editedBefore);
}

TEST_F(MenuBarViewControllerTest, TheKeyboardsCellIsRingedInTheHighlightColourOfEitherLook)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        QPalette look = popoverPalette(dark);
        const QColor highlight = dark ? QColor(61, 174, 233) : QColor(48, 140, 198);
        look.setColor(QPalette::Highlight, highlight);
        const ScopedApplicationPalette palette(look);
        MenuBarViewController& window = show(library(2));
        // A point 3 pixels above the middle of the thumbnail's top edge, where the ring passes,
        // mapped to the window for reading from its picture.
        const auto aboveThumbnail = [&](int row) {
            const QRect thumbnail = cellParts(row).thumbnail;
            return list().viewport()->mapTo(&window, QPoint(thumbnail.center().x(), thumbnail.top() - 3));
        };
        // The colour at that point without a ring, taken before any key is pressed.
        const QColor unringed = windowPicture().pixelColor(aboveThumbnail(1));
        // The first press lands on cell 0 and the second goes on to cell 1. The checks then show
        // that the ring has moved and left nothing on cell 0.
        type(Qt::Key_Right);
        type(Qt::Key_Right);
        const QImage picture = windowPicture();
        EXPECT_PRED3(testing::isNear, picture.pixelColor(aboveThumbnail(1)), highlight, 2);
        EXPECT_EQ(picture.pixelColor(aboveThumbnail(0)), unringed);
        m_controller.reset();
    }
}

// Without a selection the buttons above the list act on the keyboard's cell,
// as they do on one selected capture.
TEST_F(MenuBarViewControllerTest, TheKeyboardsCellEnablesTheButtonsAboveTheList)
{
    const QList<QUrl> files = library(3);
    MenuBarViewController& window = show(files);
    // With the pointer off the window, only the keyboard's cell can enable the buttons.
    QCursor::setPos(window.mapToGlobal(QPoint(-50, -50)));
    processEvents();
    const auto enabled = [&] {
        return std::tuple(window.editButton().isEnabled(), window.moreButton().isEnabled(),
                          window.shareButton().isEnabled());
    };
    EXPECT_EQ(enabled(), std::tuple(false, false, false));
    // Two presses put the keyboard on the second capture, so the file checks below cannot pass by
    // falling back to the first.
    type(Qt::Key_Right);
    type(Qt::Key_Right);
    EXPECT_EQ(enabled(), std::tuple(true, true, true));

    window.shareButton().click();
    auto* picker = m_controller->findChild<SharingServicePicker*>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->fileURLs(), QList<QUrl>{files.at(1)});
    // The picker is closed before Edit is pressed, so that no open popup is in the way.
    picker->close();
    processEvents();
    window.editButton().click();
    ASSERT_FALSE(imageEditor->openedFiles.empty());
    EXPECT_EQ(imageEditor->openedFiles.back().url, files.at(1));

    // A selection wins over the keyboard's cell: two captures leave Edit out.
    type(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(enabled(), std::tuple(false, true, true));
    type(Qt::Key_Escape);
    EXPECT_EQ(enabled(), std::tuple(true, true, true)) << "the keyboard's cell is still there";

    // A click on a cell takes the keyboard off the list, and so does closing it.
    clickCell(2, Qt::ControlModifier);
    // Ending the selection uncovers no keyboard cell this time, since the click on a cell had
    // already dropped it. Down then starts again from the first cell.
    type(Qt::Key_Escape);
    EXPECT_EQ(enabled(), std::tuple(false, false, false));
    type(Qt::Key_Down);
    EXPECT_EQ(enabled(), std::tuple(true, true, true));
    reopen();
    EXPECT_EQ(enabled(), std::tuple(false, false, false));
}

TEST_F(MenuBarViewControllerTest, ANewCaptureIsInSightAtTheNextOpening)
{
    QList<QUrl> files = library(50);
    show(files);
    const QScrollBar& scrollBar = *list().verticalScrollBar();
    // The limit ends the loop if the wheel has no effect, and the check after it then reports that
    // the list never moved.
    for (int turn = 0; turn < 400 && scrollBar.value() < scrollBar.maximum(); ++turn)
        scrollDown();
    ASSERT_GT(scrollBar.value(), 0);

    // A deletion leaves the list where it was.
    m_controller->hide();
    processEvents();
    // The file is removed while the popover is hidden, and the wait makes sure that the list has
    // taken the change in before it is shown.
    files.removeAt(10);
    setLibrary(files);
    ASSERT_TRUE(processEventsUntil([&] { return list().model()->rowCount() == files.size(); }));
    m_controller->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_controller.get()));
    processEvents();
    EXPECT_GT(scrollBar.value(), 0);

    m_controller->hide();
    processEvents();
    // Minus one minute makes this the newest capture, so it belongs in the first row.
    const QUrl newCapture = makeCapture(QStringLiteral("New shot.png"), -1);
    files.prepend(newCapture);
    setLibrary(files);
    ASSERT_TRUE(processEventsUntil([&] { return list().model()->rowCount() == files.size(); }));
    m_controller->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_controller.get()));
    processEvents();
    ASSERT_EQ(list().listModel().fileURLs().constFirst(), newCapture);
    // The whole first cell has to be in view, so a list left at its old position fails, and so
    // does one that stops a few pixels short.
    EXPECT_TRUE(list().viewport()->rect().contains(cellRect(0)))
        << "first cell at " << cellRect(0).y() << ", scrolled by " << scrollBar.value();
}

TEST_F(MenuBarViewControllerTest, EveryOpeningShowsTwoColumns)
{
    // The counts lie on both sides of the scroll bar's appearance. Four captures end at 9 + 184 +
    // 9 + 184 = 386 of the 400 pixels and fit, while five need a third line and bring the bar,
    // which must not push the second column out.
    for (const int count : {2, 3, 4, 5, 50}) {
        SCOPED_TRACE(count);
        show(library(count));
        for (int opening = 0; opening < 4; ++opening) {
            EXPECT_EQ(columns(), 2) << "opening " << opening;
            // Each reopening lays the list out again in the same window, where a change of width
            // between openings could show.
            reopen();
        }
        m_controller.reset();
    }
}

TEST_F(MenuBarViewControllerTest, TheWheelScrollsUntilTheLastCellIsInSight)
{
    for (const int count : {3, 4, 5, 50}) {
        SCOPED_TRACE(count);
        show(library(count));
        const QScrollBar& scrollBar = *list().verticalScrollBar();
        for (int opening = 0; opening < 3; ++opening) {
            // With three or four captures there is nothing to scroll, so the loop ends before its
            // first turn and only the last cell's place is checked.
            for (int turn = 0; turn < 400 && scrollBar.value() < scrollBar.maximum(); ++turn)
                scrollDown();
            EXPECT_EQ(scrollBar.value(), scrollBar.maximum()) << "opening " << opening;
            // Reaching the maximum is not enough: a maximum that is too small would be reached as
            // well and still cut off the last line.
            EXPECT_TRUE(list().viewport()->rect().contains(cellRect(count - 1)))
                << "opening " << opening << ": last cell at " << cellRect(count - 1).y() << ", scrolled by " << scrollBar.value();
            reopen();
        }
        m_controller.reset();
    }
}

TEST_F(MenuBarViewControllerTest, DisabledSelectionButtonsLookDisabled)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const ScopedApplicationPalette palette(popoverPalette(dark));
        MenuBarViewController& window = show(library(2));
        // Cuts the three buttons out of a single picture of the window. Place and size are the
        // same before and after the selection, so the pictures can be compared pixel by pixel.
        const auto looks = [&] {
            QList<QImage> pictures;
            const QImage whole = windowPicture();
            for (const HoverButton* button : {&window.editButton(), &window.moreButton(), &window.shareButton()})
                pictures.append(whole.copy(QRect(button->mapTo(&window, QPoint()), button->size())));
            return pictures;
        };
        const QList<QImage> disabled = looks();
        clickCell(0, Qt::ControlModifier);
        ASSERT_TRUE(window.editButton().isEnabled());
        const QList<QImage> enabled = looks();
        for (int button = 0; button < 3; ++button)
            EXPECT_GE(largestChange(disabled[button], enabled[button]), 60) << "button " << button;
        m_controller.reset();
    }
}

TEST_F(MenuBarViewControllerTest, ADisabledActionButtonOfACellLooksDisabled)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const ScopedApplicationPalette palette(popoverPalette(dark));
        show(library(2));
        // Both captures get the same plain picture, so the thumbnails add no difference of their
        // own to the comparison.
        QImage picture(320, 200, QImage::Format_RGB32);
        picture.fill(QColor(90, 140, 200));
        thumbnails->deliverAll(picture);
        const QList<QUrl> files = list().listModel().fileURLs();
        ASSERT_TRUE(processEventsUntil([&] { return showsThumbnail(files.at(1)); }));
        // A state that arrives while the checkmark shows leaves the button disabled.
        cell(files.at(1))->setSelected(true);
        // The same state goes to both cells, so their buttons differ only in being enabled or not.
        for (const QUrl& file : files)
            cell(file)->setActionState(MenuBarItemActionState::error);
        // These two conditions are what the comparison rests on: one button on and the other off,
        // with the same state.
        ASSERT_TRUE(cell(files.at(0))->isActionButtonEnabled());
        ASSERT_FALSE(cell(files.at(1))->isActionButtonEnabled());
        processEvents();

        const QImage whole = windowPicture();
        const auto button = [&](int row) {
            // The layout is in the viewport's coordinates and the picture is of the window, hence
            // the shift.
            return whole.copy(cellParts(row).actionButton.translated(list().viewport()->mapTo(m_controller.get(), QPoint())));
        };
        EXPECT_GE(largestChange(button(0), button(1)), 60);
        m_controller.reset();
    }
}

TEST_F(MenuBarViewControllerTest, AThumbnailShowsTheWholeCaptureAtItsPixelSize)
{
    show(library(1));
    ASSERT_FALSE(thumbnails->pending.empty());
    // A copy, so the size and scale stay at hand for all the shapes below.
    const tests::ManualThumbnails::Pending request = thumbnails->pending.front();
    // The size asked for is in logical pixels; times the scale it is what the picture has in real
    // ones.
    const QSize asked = (request.size * request.scale).toSize();
    MenuBarItemCell& shown = *cell(list().listModel().fileURLs().constFirst());
    const QRect area = cellParts(0).thumbnail.translated(list().viewport()->mapTo(m_controller.get(), QPoint()));

    for (const QSize capture : {QSize(1920, 400), QSize(3840, 1080), QSize(400, 1920), QSize(1000, 1000)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(capture.width()).arg(capture.height()).toStdString());
        // What the thumbnail service gives: the capture fitted into the size asked for.
        QImage picture(capture.scaled(asked, Qt::KeepAspectRatio), QImage::Format_RGB32);
        picture.fill(Qt::red);
        // The ratio is set on the pixmap so that Qt takes its pixels as device pixels. Without it,
        // a scale of 2 would make the thumbnail twice as large as meant.
        QPixmap thumbnail = QPixmap::fromImage(picture);
        thumbnail.setDevicePixelRatio(request.scale);
        shown.setThumbnail(thumbnail);
        list().viewport()->update();
        processEvents();

        const QImage whole = windowPicture();
        // Grows to the smallest rectangle around all reddish pixels. Pure red gives 255 - 0, while
        // a grey gives about 0, so the limit of 40 separates the picture from what surrounds it.
        QRect painted;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor colour = whole.pixelColor(x, y);
                if (colour.red() - std::max(colour.green(), colour.blue()) > 40)
                    painted |= QRect(x, y, 1, 1);
            }
        }
        ASSERT_FALSE(painted.isEmpty());
        // An equal size shows that the thumbnail was neither cropped nor scaled again. The shape
        // check after it multiplies crosswise to avoid a division: one pixel more in height
        // changes the first product by the capture's width, and one more in width changes the
        // second by its height, so the larger of the two is the tolerance.
        EXPECT_EQ(painted.size(), thumbnail.deviceIndependentSize().toSize());
        // The capture's shape, give or take a pixel of rounding.
        EXPECT_NEAR(painted.height() * capture.width(), painted.width() * capture.height(),
                    std::max(capture.width(), capture.height()));
        // A fitted picture fills the area in at least one direction; one smaller in both would be
        // needlessly small.
        EXPECT_TRUE(painted.width() == area.width() || painted.height() == area.height())
            << "painted " << painted.width() << "x" << painted.height() << " in " << area.width() << "x" << area.height();
        // Equal space on both sides means centred. One pixel may be left over when the free space
        // is odd.
        EXPECT_NEAR(painted.left() - area.left(), area.right() - painted.right(), 1);
        EXPECT_NEAR(painted.top() - area.top(), area.bottom() - painted.bottom(), 1);
    }
}

TEST_F(MenuBarViewControllerTest, TheListsMarginsAreEqualAndStayWhenTheScrollBarAppears)
{
    // Where the two cells of the first line are, in the list's own coordinates.
    const auto firstLine = [&] {
        // Adds the viewport's place inside the list, so that the margins are measured from the
        // list's own edges. With a single capture the second rectangle is empty.
        const QPoint offset = list().viewport()->mapTo(&list(), QPoint());
        return std::pair(cellRect(0).translated(offset), list().model()->rowCount() > 1 ? cellRect(1).translated(offset) : QRect());
    };
    show(library(2));
    const auto [left, right] = firstLine();
    EXPECT_EQ(left.left(), MenuBarItemDelegate::spacing);
    // The last pixel column is width - 1: in a list 350 wide, 349 minus a right edge of 340 leaves
    // 9.
    EXPECT_EQ(list().width() - 1 - right.right(), MenuBarItemDelegate::spacing);
    EXPECT_NEAR(right.left() - left.right() - 1, MenuBarItemDelegate::spacing, 1);

    // The cells seen with two captures are the reference. Five and fifty captures have a scroll
    // bar, and the cells must still be in exactly the same place.
    for (const int count : {1, 3, 4, 5, 50}) {
        SCOPED_TRACE(count);
        m_controller.reset();
        show(library(count));
        EXPECT_EQ(firstLine().first, left);
        if (count > 1) {
            EXPECT_EQ(firstLine().second, right);
        }
    }

    // Captures arriving while the popover shows bring the scroll bar.
    m_controller.reset();
    show(library(4));
    // Four captures just fit without a bar, so its appearance after the next step comes from the
    // three added ones.
    ASSERT_FALSE(list().verticalScrollBar()->isVisible());
    setLibrary(library(7));
    ASSERT_TRUE(processEventsUntil([&] { return list().model()->rowCount() == 7; }));
    processEvents();
    EXPECT_TRUE(list().verticalScrollBar()->isVisible());
    EXPECT_EQ(firstLine().first, left);
    EXPECT_EQ(firstLine().second, right);
}

// gtest skips names that start with DISABLED_ in an ordinary run. This one expects a scale of 2,
// so it is run through the test below, which starts it at that scale.
TEST_F(MenuBarViewControllerTest, DISABLED_ThumbnailsComeAtTheScreensPixelSize)
{
    show(library(3));
    ASSERT_FALSE(thumbnails->pending.empty());
    const tests::ManualThumbnails::Pending request = thumbnails->pending.front();
    EXPECT_EQ(request.scale, 2.0);
    // The pixels asked for are twice the logical height; a request at logical size would look
    // blurred on such a screen.
    EXPECT_EQ((request.size * request.scale).toSize().height(), cellParts(0).thumbnail.height() * 2);

    QImage picture((request.size * request.scale).toSize(), QImage::Format_ARGB32);
    picture.fill(Qt::green);
    thumbnails->deliverAll(picture);
    const QUrl first = list().listModel().fileURLs().constFirst();
    ASSERT_TRUE(processEventsUntil([&] { return showsThumbnail(first); }));
    EXPECT_EQ(cell(first)->thumbnail().devicePixelRatio(), 2.0);
    // The picture has the doubled pixels, and its logical size must come back to the size
    // requested, so the cell has set the ratio and not enlarged it.
    EXPECT_EQ(cell(first)->thumbnail().deviceIndependentSize(), request.size);
}

// Qt takes its scale factor when the application starts, so the check needs a process of its own.
// The name in the string must be changed together with the test it refers to.
TEST(MenuBarViewControllerOnADoubleDensityScreen, ThumbnailsComeAtTheScreensPixelSize)
{
    testing::expectChildTestPassesAtScale(
        QStringLiteral("MenuBarViewControllerTest.DISABLED_ThumbnailsComeAtTheScreensPixelSize"), QStringLiteral("2"));
}

// Gives each pending thumbnail request a picture of a capture of its own
// shape (wide, tall, very wide, usual screen) fitted into the pixels it
// asks for, as the thumbnail service makes them.
void deliverCapturesOfManyShapes(tests::ManualThumbnails& thumbnails)
{
    const QList<QSize> shapes{QSize(1920, 400), QSize(400, 1920), QSize(3840, 1080), QSize(1920, 1080)};
    int index = 0;
    // The queue is taken out and left empty before the loop, so a completion that leads to new
    // requests adds them to the fresh queue and not to the one being walked.
    for (tests::ManualThumbnails::Pending& request : std::exchange(thumbnails.pending, {})) {
        // The shapes repeat after four, so the fifth request gets the first shape again.
        const QSize shape = shapes.at(index++ % shapes.size());
        QImage picture(shape.scaled((request.size * request.scale).toSize(), Qt::KeepAspectRatio), QImage::Format_RGB32);
        // The hue moves on by one for every 2 pixels across and every pixel down and wraps at 360,
        // and the saturation stays between 120 and 219. On such a pattern stretching or cropping
        // can be seen, unlike on a flat colour.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixelColor(x, y, QColor::fromHsv((x / 2 + y) % 360, 120 + (x * y) % 100, 230));
        // A frame shows whether the edges of the capture are in sight.
        QPainter frame(&picture);
        // The pen is 2 pixels wide and the rectangle is drawn 1 pixel inside the edge, so the line
        // covers exactly the outermost 2 pixels of the picture.
        frame.setPen(QPen(Qt::black, 2));
        frame.drawRect(QRectF(picture.rect()).adjusted(1, 1, -1, -1));
        // Painting has to be finished before the picture is handed on.
        frame.end();
        if (!request.request.isCancelled())
            request.completion(Result<QImage, ThumbnailError>::success(picture));
    }
}

// Not a check: saves pictures of the popover in both palettes for a person to
// look at, into the folder ORVEL_POPOVER_PICTURES names. With two captures
// or more, the second is selected and its upload button disabled.
TEST_F(MenuBarViewControllerTest, DISABLED_SavePicturesOfThePopover)
{
    const QString folder = qEnvironmentVariable("ORVEL_POPOVER_PICTURES");
    // Stops before any window is made when the variable is not set, since the pictures would have
    // nowhere to go.
    ASSERT_FALSE(folder.isEmpty());
    for (const bool dark : {false, true}) {
        const ScopedApplicationPalette palette(popoverPalette(dark));
        for (const int count : {0, 1, 5, 50}) {
            show(library(count));
            for (int opening = 0; opening < 2; ++opening) {
                deliverCapturesOfManyShapes(*thumbnails);
                processEvents();
                const QList<QUrl> files = list().listModel().fileURLs();
                // The cells are changed only at the first opening. The second picture then shows
                // what a hiding and a new showing leave of it.
                if (count >= 2 && opening == 0) {
                    cell(files.at(1))->setSelected(true);
                    cell(files.at(0))->setActionState(MenuBarItemActionState::error);
                    cell(files.at(1))->setActionState(MenuBarItemActionState::error);
                    processEvents();
                }
                // The first picture of five captures in the light look becomes
                // "popover-light-5-opening1.png" in the folder; the extra pictures add their
                // ending to the same name.
                const QString name = QStringLiteral("%1/popover-%2-%3-opening%4").arg(folder, dark ? QStringLiteral("dark") : QStringLiteral("light")).arg(count).arg(opening + 1);
                windowPicture().save(name + QStringLiteral(".png"));
                if (count == 5 && opening == 0) {
                    // The keyboard on a cell: ringed, with the buttons above the list live.
                    type(Qt::Key_Right);
                    windowPicture().save(name + QStringLiteral("-keyboard.png"));
                }
                if (count == 50) {
                    // Goes to the end of the long list, limited to 400 turns in case the wheel has
                    // no effect. The cells reached there have new requests, so thumbnails are
                    // delivered again before the picture is taken.
                    for (int turn = 0; turn < 400 && list().verticalScrollBar()->value() < list().verticalScrollBar()->maximum(); ++turn)
                        scrollDown();
                    deliverCapturesOfManyShapes(*thumbnails);
                    processEvents();
                    windowPicture().save(name + QStringLiteral("-scrolled.png"));
                }
                reopen();
            }
            // Removes the window before the next count is shown and before the palette is put
            // back.
            m_controller.reset();
        }
    }
}

} // namespace
} // namespace orvel

