/*
 * Checks the undo and redo pair in a host window of exactly its own size, with a delegate that
 * records the steps it is told. The tests set which steps are possible with updateButtons, then
 * compare the buttons' geometry and visibility and click where they lie. Those places have to be
 * noted while both buttons show, because the clicks are also sent where a button is hidden.
 */
#include "app/annotationtools/UndoRedoWindowController.h"
#include "app/controls/tests/ControlTestSupport.h"

#include <QHBoxLayout>

#include <gtest/gtest.h>

using namespace orvel;

namespace {

// It is a QObject as well as a delegate, and the last test relies on the view noticing its
// destruction.
struct RecordingSteps final : QObject, UndoRedoViewControllerDelegate {
    void undo() override { steps << QStringLiteral("undo"); }
    void redo() override { steps << QStringLiteral("redo"); }
    QStringList steps;
};

// The pair as the image editor lays it out: at its own size in a window.
class UndoRedoButtonsViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without margins the view fills the window, which has the view's own size.
        auto* layout = new QHBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
        view->setDelegate(&delegate);
        window.showAndWait();
    }

    // Clicks the middle of both buttons' places, shown or not.
    void clickBoth()
    {
        window.click(view->mapTo(&window, undoPlace.center()));
        window.click(view->mapTo(&window, redoPlace.center()));
    }

    orvel::testing::HostWindow window{UndoRedoButtonsView::viewSize};
    // The window owns the view once the layout has taken it.
    UndoRedoButtonsView* view = new UndoRedoButtonsView;
    // Declared after the window, so it is destroyed before it: the view outlives its delegate at
    // the end of each test.
    RecordingSteps delegate;
    // Set by the tests while both buttons show; clickBoth needs both places.
    QRect undoPlace;
    QRect redoPlace;
};

TEST_F(UndoRedoButtonsViewTest, ThePairSitsCentredSevenApartInAHundredByFifty)
{
    EXPECT_EQ(view->sizeHint(), QSize(100, 50));
    EXPECT_EQ(view->size(), QSize(100, 50));
    view->updateButtons(true, true);
    const QRect undo = view->undoButton()->geometry();
    const QRect redo = view->redoButton()->geometry();
    // QRect::right() is the last column inside, hence the extra 1: with undo ending at column 39
    // and redo starting at 47, the gap is 47 - 39 - 1 = 7.
    EXPECT_EQ(redo.left() - undo.right() - 1, UndoRedoButtonsView::spacing);
    EXPECT_EQ(undo.top(), redo.top());
    // One pixel of difference is allowed, as an odd remainder cannot be halved evenly.
    EXPECT_NEAR(undo.left(), view->width() - 1 - redo.right(), 1) << "centred across";
    EXPECT_NEAR(undo.top(), view->height() - 1 - undo.bottom(), 1) << "centred down";
}

struct StepsRow {
    bool canUndo;
    bool canRedo;
    // The steps in the order clickBoth makes them, undo first.
    QStringList heard;
};

// A button shows, and takes its click to the delegate, only while its step
// is possible; a hidden one leaves the other where it was.
TEST_F(UndoRedoButtonsViewTest, OnlyThePossibleStepsShowAndReachTheDelegate)
{
    EXPECT_FALSE(view->undoButton()->isVisible());
    EXPECT_FALSE(view->redoButton()->isVisible()) << "nothing to undo or redo at first";
    view->updateButtons(true, true);
    undoPlace = view->undoButton()->geometry();
    redoPlace = view->redoButton()->geometry();

    const std::vector<StepsRow> table = {
        {false, false, {}},
        {true, false, {"undo"}},
        {false, true, {"redo"}},
        {true, true, {"undo", "redo"}},
    };
    for (const StepsRow& row : table) {
        SCOPED_TRACE(::testing::Message() << "can undo " << row.canUndo << ", can redo " << row.canRedo);
        // The view is kept from row to row, so the record is cleared and the rows also cover the
        // change from one state to the next.
        delegate.steps.clear();
        view->updateButtons(row.canUndo, row.canRedo);
        EXPECT_EQ(view->undoButton()->isVisible(), row.canUndo);
        EXPECT_EQ(view->redoButton()->isVisible(), row.canRedo);
        EXPECT_EQ(view->undoButton()->geometry(), undoPlace);
        EXPECT_EQ(view->redoButton()->geometry(), redoPlace);
        clickBoth();
        EXPECT_EQ(delegate.steps, row.heard);
    }
}

TEST_F(UndoRedoButtonsViewTest, AClickAfterTheDelegateWentDoesNothing)
{
    view->updateButtons(true, true);
    undoPlace = view->undoButton()->geometry();
    redoPlace = view->redoButton()->geometry();
    {
        // Replaces the fixture's delegate and dies at the end of the block, while both buttons
        // still show. The clicks must then reach neither it nor the earlier delegate.
        RecordingSteps gone;
        view->setDelegate(&gone);
    }
    clickBoth();
    EXPECT_EQ(view->delegate(), nullptr);
    EXPECT_TRUE(delegate.steps.isEmpty());
}

} // namespace
