/*
 * Checks where the controls around a capture selection land on the screen, and which earlier
 * selection is remembered when the selection grows to the whole screen. The layout tests build a
 * SelectionLayout from a selection and a fixed screen, run tables of cases through it and compare
 * exact rectangles, or check that controls stay on the free screen and off one another. The last
 * test drives ScreenCaptureSceneFramesManager on the real primary screen, where the screen has to
 * be selected before frames are set, because the later expectations depend on its geometry.
 */
#include "app/capture/ScreenCaptureSceneFramesManager.h"
#include "app/capture/SelectionHeaderViewController.h"

#include <QGuiApplication>

#include <optional>

#include <gtest/gtest.h>

namespace orvel {
namespace {

// The expected numbers in the tables are worked out from this size, so changing it means
// recalculating them: the embedded toolbar's y of 157.5, for example, is (900 - 585) / 2.
const QRectF screen(0, 0, 1440, 900);

SelectionLayout layoutOf(const QRectF& selection)
{
    return {selection, screen};
}

struct FrameCase {
    const char* name;
    QRectF selection;
    // A pointer to member lets one loop check different frame methods; it accepts const methods
    // without arguments.
    QRectF (SelectionLayout::*frame)() const;
    QRectF expected;
};

TEST(SelectionLayout, WindowsAroundTheSelectionOnA1440By900Screen)
{
    // Gaps can be read off the rows. The header sits 8 above the selection: 300 - 8 - 28 = 264.
    // The bottom toolbar starts 4 below it, centred until an edge stops it: for the selection at x
    // 50 the centre is 100, 100 - 315 is negative, so x becomes 0. Beside a selection ending at x
    // 500 and starting at y 300, the size control takes 505 to 533, and undo and redo start 4
    // below its bottom, at 332.
    const FrameCase cases[] = {
        {"header above", {100, 300, 400, 200}, &SelectionLayout::selectionHeaderFrame, {100, 264, 400, 28}},
        {"narrow header", {100, 300, 20, 200}, &SelectionLayout::selectionHeaderFrame, {100, 264, 27, 28}},
        {"bottom toolbar centred", {400, 300, 400, 200}, &SelectionLayout::bottomToolbarFrame, {285, 504, 630, 68}},
        {"bottom toolbar at the left edge", {50, 300, 100, 100}, &SelectionLayout::bottomToolbarFrame,
         {0, 404, 630, 68}},
        {"bottom toolbar at the right edge", {1300, 300, 100, 100}, &SelectionLayout::bottomToolbarFrame,
         {810, 404, 630, 68}},
        {"embedded toolbar", {100, 300, 400, 200}, &SelectionLayout::embeddedToolbarFrame, {1345, 157.5, 85, 585}},
        {"undo and redo beside, under the size control", {100, 300, 400, 200}, &SelectionLayout::undoRedoFrame,
         {505, 332, 80, 40}},
        {"undo and redo beside the top left corner", {1100, 300, 300, 200}, &SelectionLayout::undoRedoFrame,
         {1016, 300, 80, 40}},
        {"undo and redo under the right end", {0, 300, 1440, 300}, &SelectionLayout::undoRedoFrame,
         {1360, 604, 80, 40}},
        {"undo and redo above the toolbar in a whole-screen selection", screen, &SelectionLayout::undoRedoFrame,
         {1347.5, 113.5, 80, 40}},
        {"size control beside", {100, 300, 400, 200}, &SelectionLayout::sizeControlFrame, {505, 300, 28, 28}},
        {"text recognition toolbar beside", {100, 300, 400, 200}, &SelectionLayout::ocrToolbarFrame,
         {507, 473, 27, 27}},
        {"header below at the screen's top", {100, 20, 400, 200}, &SelectionLayout::selectionHeaderFrame,
         {100, 228, 400, 28}},
        {"size control inside at the screen's right", {1000, 300, 420, 200}, &SelectionLayout::sizeControlFrame,
         {1387, 305, 28, 28}},
        {"text recognition toolbar inside at the screen's right", {1000, 300, 420, 200},
         &SelectionLayout::ocrToolbarFrame, {1386, 466, 27, 27}},
    };
    for (const FrameCase& c : cases)
        EXPECT_EQ((layoutOf(c.selection).*c.frame)(), c.expected) << c.name;
}

// Where the controls go around selections that leave them little room: on
// the screen's free part, off the tray icon, off the toolbar that shows and
// apart from one another in every case, and off the selection wherever there
// is room beside it.
struct CrowdedCase {
    const char* name;
    QRectF selection;
    // What panels leave of the screen; none for all of it.
    QRectF available;
    // Whether the controls stay off the selection; none where either will do.
    std::optional<bool> roomOutside;
};

// The undo and redo window, when the selection shows it.
QRectF undoRedoButtons(const SelectionLayout& layout)
{
    // A null rectangle stands for a hidden window, so the caller can skip it and it intersects
    // nothing.
    return layout.canShowUndoRedo() ? layout.undoRedoFrame() : QRectF();
}

TEST(SelectionLayout, ControlsStayOnTheFreeScreenApartAndOffTheCaptureWhereThereIsRoom)
{
    // Fills the top right corner exactly, since 1416 + 24 = 1440, so controls near that corner
    // have to give way to it.
    const QRectF trayIcon(1416, 0, 24, 24);
    // The 221 by 81 areas are just over the 160 by 80 that undo and redo need, so those buttons
    // show and must find a place too. The thin and tiny areas are below that limit and test the
    // other controls alone.
    const CrowdedCase cases[] = {
        {"full screen", screen, {}, false},
        {"full screen under a top panel", screen, {0, 24, 1440, 876}, false},
        {"almost the full screen", {0, 30, 1440, 870}, {}, std::nullopt},
        {"wide area across the screen", {0, 300, 1440, 300}, {}, std::nullopt},
        {"tall area down the screen", {500, 0, 400, 900}, {}, std::nullopt},
        {"small area", {600, 400, 221, 81}, {}, true},
        {"small area at the top", {600, 2, 221, 81}, {}, true},
        {"small area under a top panel", {600, 40, 221, 81}, {0, 30, 1440, 870}, true},
        {"small area at the bottom right", {1180, 815, 221, 81}, {}, true},
        {"thin area", {600, 400, 221, 20}, {}, true},
        {"area reaching near the right edge", {0, 100, 1400, 700}, {}, true},
        {"area in the top left corner", {0, 0, 400, 200}, {}, true},
        {"area in the bottom left corner", {0, 700, 400, 200}, {}, true},
        {"tiny area", {600, 400, 20, 12}, {}, true},
        {"tiny area at the bottom", {600, 888, 20, 12}, {}, true},
        {"tiny area in the top right corner", {1400, 0, 40, 20}, {}, std::nullopt},
        {"tiny area in the bottom right corner", {1420, 880, 20, 20}, {}, std::nullopt},
        {"tiny area beside the tray icon", {1380, 4, 30, 16}, {}, std::nullopt},
    };
    for (const CrowdedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SelectionLayout layout{c.selection, screen, c.available, trayIcon};
        // An empty available area means that no panel takes space, so the whole screen counts as
        // free.
        const QRectF free = c.available.isEmpty() ? screen : c.available;
        // Only the toolbar chosen by shouldEmbedToolbar counts as an obstacle; controls may cover
        // the place of the other one.
        const QRectF toolbar = layout.shouldEmbedToolbar() ? layout.embeddedToolbarFrame() : layout.bottomToolbarFrame();
        const QRectF header = layout.selectionHeaderFrame();
        // The pin button's frame is relative to the header, so it is moved by the header's top
        // left corner before being compared with screen rectangles.
        const QRectF pin = QRectF(SelectionHeaderViewController::pinButtonFrame(header.size().toSize()))
                               .translated(header.topLeft());
        const struct {
            const char* name;
            QRectF frame;
        } controls[] = {{"pin", pin},
                        {"size control", layout.sizeControlFrame()},
                        {"copy text", layout.ocrToolbarFrame()},
                        {"undo and redo", undoRedoButtons(layout)}};
        for (const auto& control : controls) {
            SCOPED_TRACE(control.name);
            if (control.frame.isNull())
                continue;
            // QRectF::contains accepts shared edges, so a control may touch the border of the free
            // area.
            EXPECT_TRUE(free.contains(control.frame)) << control.frame.x() << "," << control.frame.y();
            EXPECT_FALSE(control.frame.intersects(trayIcon));
            EXPECT_FALSE(control.frame.intersects(toolbar)) << control.frame.x() << "," << control.frame.y();
            if (c.roomOutside) {
                // The two flags must differ: true demands no overlap with the selection, while
                // false demands one, as when the selection fills the screen and the control can
                // only lie inside it.
                EXPECT_NE(control.frame.intersects(c.selection), *c.roomOutside);
            }
            // Comparing addresses skips the control itself, which would otherwise count as
            // overlapping.
            for (const auto& other : controls)
                EXPECT_TRUE(&other == &control || !control.frame.intersects(other.frame)) << other.name;
        }
    }
}

// Text typed near the copy-text button's corner of a whole-screen selection,
// where the button lies inside the selection: the button moves off the text,
// and stays where it was while the text is elsewhere.
TEST(SelectionLayout, TheCopyTextButtonKeepsOffTheTextBeingTyped)
{
    // Taken with no typed text, as the reference position that tells whether the button moved.
    const QRectF usual = layoutOf(screen).ocrToolbarFrame();
    const struct {
        const char* name;
        QRectF typedText;
        bool moves;
    } cases[] = {
        {"a word wrapped letter by letter in the corner", {1385, 700, 45, 200}, true},
        {"a line along the bottom edge", {900, 855, 530, 45}, true},
        {"a line ending under the button", {1200, 860, 220, 40}, true},
        {"a line in the top left corner", {20, 20, 300, 45}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SelectionLayout layout = layoutOf(screen);
        layout.typedText = c.typedText;
        const QRectF button = layout.ocrToolbarFrame();
        EXPECT_FALSE(button.intersects(c.typedText)) << button.x() << "," << button.y();
        EXPECT_TRUE(screen.contains(button));
        EXPECT_FALSE(button.intersects(layout.embeddedToolbarFrame()));
        EXPECT_FALSE(button.intersects(layout.sizeControlFrame()));
        // Checks both directions: the button must leave its place when the text reaches it, and
        // must not shift for text elsewhere.
        EXPECT_EQ(button != usual, c.moves);
    }
}

struct EmbedCase {
    QRectF selection;
    bool embed;
};

TEST(SelectionLayout, TheToolbarIsEmbeddedWhereTheBottomOneOrTheHeaderWouldLeaveTheScreen)
{
    // The toolbar needs 4 + 68 = 72 points below: a selection ending at 828 gives exactly 900, and
    // one more point embeds it. The header needs 28 + 8 = 36 above, so y 36 still fits and 35 does
    // not.
    const EmbedCase cases[] = {
        {{100, 100, 400, 400}, false},
        {{100, 100, 400, 728}, false}, // the toolbar ends exactly at the bottom
        {{100, 100, 400, 729}, true},  // less than 72 points below the selection
        {{100, 36, 400, 400}, false},  // the header starts exactly at the top
        {{100, 35, 400, 400}, true},
        {screen, true},
    };
    for (const EmbedCase& c : cases)
        EXPECT_EQ(layoutOf(c.selection).shouldEmbedToolbar(), c.embed) << c.selection.y() << " " << c.selection.height();
}

TEST(SelectionLayout, UndoAndRedoShowOnlyInSelectionsTwiceTheirSize)
{
    // Both sides must exceed twice the 80 by 40 window: exactly 160 wide or exactly 80 high is not
    // enough, whatever the other side.
    EXPECT_FALSE(layoutOf({0, 0, 160, 100}).canShowUndoRedo());
    EXPECT_FALSE(layoutOf({0, 0, 200, 80}).canShowUndoRedo());
    EXPECT_TRUE(layoutOf({0, 0, 161, 81}).canShowUndoRedo());
}

struct MoveCase {
    const char* name;
    QRectF frame;
    QRectF moved;
    bool fits;
};

TEST(SelectionLayout, FramesAreMovedBackOntoTheScreenWithTheirSize)
{
    // The selection is left empty because the expected positions follow from the screen alone.
    const SelectionLayout layout = layoutOf({});
    // In the oversized row the shifts for both edges are measured on the original frame and added:
    // x is -10 + 10 - 50 = -50, and y is -10 + 10 - 90 = -90.
    const MoveCase cases[] = {
        {"inside", {10, 20, 100, 50}, {10, 20, 100, 50}, true},
        {"over the right edge", {1370, 20, 100, 50}, {1340, 20, 100, 50}, true},
        {"over the left edge", {-40, 20, 100, 50}, {0, 20, 100, 50}, true},
        {"over the top edge", {10, -15, 100, 50}, {10, 0, 100, 50}, true},
        {"over the bottom edge", {10, 880, 100, 50}, {10, 850, 100, 50}, true},
        // Keeps to no edge: hangs over the left and the bottom.
        {"larger than the screen", {-10, -10, 1500, 1000}, {-50, -90, 1500, 1000}, false},
    };
    for (const MoveCase& c : cases) {
        EXPECT_EQ(layout.movedInsideScreen(c.frame), c.moved) << c.name;
        EXPECT_EQ(layout.isInsideScreen(c.moved), c.fits) << c.name;
    }
    EXPECT_TRUE(layout.isInsideScreen(screen));
    EXPECT_FALSE(layout.isInsideScreen({1341, 0, 100, 50}));
}

TEST(ScreenCaptureSceneFramesManager, RemembersTheSelectionBeforeTheFullScreen)
{
    ScreenCaptureSceneFramesManager manager;
    // Needs a running QGuiApplication with at least one screen, as the pointer is dereferenced
    // below.
    QScreen* primary = QGuiApplication::primaryScreen();
    manager.setSelectedScreen(primary);
    EXPECT_EQ(manager.mainFrame(), QRectF(primary->geometry()));

    const QRectF selection(100, 100, 300, 200);
    manager.setCaptureFrame(selection);
    // Going to the full screen must keep the frame set just before it, and the smaller frame set
    // afterwards must not replace that memory, though it becomes the layout's selection.
    manager.setCaptureFrame(manager.mainFrame());
    EXPECT_EQ(manager.lastCaptureFrame(), selection);
    manager.setCaptureFrame(QRectF(5, 5, 50, 50));
    EXPECT_EQ(manager.lastCaptureFrame(), selection);
    EXPECT_EQ(manager.layout().selection, QRectF(5, 5, 50, 50));
    // As the overlay's validator it keeps frames on the selected screen.
    const QRectF screenFrame = manager.mainFrame();
    // The frame sticks out by 30 and is pushed back until the right edges meet. In QRectF, right()
    // is x plus width, so they compare exactly.
    EXPECT_EQ(manager.frameMovedInsideScreen(QRectF(screenFrame.right() - 10, 0, 40, 40)).right(), screenFrame.right());
    EXPECT_FALSE(manager.isFrameInsideScreen(QRectF(-1, 0, 40, 40)));
}

} // namespace
} // namespace orvel
