/*
 * Plays press, drag and release sequences against the canvas's mouse handler and checks what is
 * selected, stored and undoable afterwards. A gesture works on the selected model first: the store
 * keeps its old content until the release, which writes the result as one undo step. Tests
 * therefore compare the selection with the stored models in mid-gesture and look at the history at
 * the end. Table-driven tests clear the canvas at the start of each row, because the rows share
 * one manager and one history.
 */
#include "Annotations/tests/canvas/CanvasFixture.h"

#include <QLineF>

#include <string>

namespace orvel {
namespace {

using testing::finishMainTurn;

class MouseInteractionTest : public testing::CanvasFixture {};

// Runs from (10, 10) to (100, 50), so (55, 30), where tests press to grab it, is its exact
// midpoint.
Arrow arrow(const char* id, double z)
{
    return Arrow{id, ModelColors::orange, z, 5, {10, 10}, {100, 50}};
}

// The box is 60 points wide and high from the origin, so a press at (30, 30) lands in its centre.
Rect area(const char* id, RectModelType type, double z)
{
    return Rect{type, id, ModelColors::zero, z, 5, {0, 0}, {60, 60}};
}

struct DrawingCase {
    std::string tool;
    CanvasItemType type;
    // Shortest straight-line distance from the press at which the figure appears; the limit itself
    // counts as far enough.
    double distance;
};

TEST_F(MouseInteractionTest, AFigureIsDrawnOnlyOnceThePointerIsFarEnoughFromThePress)
{
    const DrawingCase cases[] = {
        {"arrow", CanvasItemType::arrow, 10},     {"pen", CanvasItemType::pen, 5},
        {"rectangle", CanvasItemType::rect, 5},   {"obfuscation", CanvasItemType::obfuscate, 5},
        {"highlight", CanvasItemType::highlight, 5},
    };
    const QPointF press(100, 100);
    for (const DrawingCase& row : cases) {
        SCOPED_TRACE(row.tool);
        manager->removeAll();
        useTool(row.type);
        // Diagonally, so that the distance and not a coordinate decides.
        const QPointF justShort = press + QPointF(0.6, 0.8) * (row.distance - 0.1);
        // (0.6, 0.8) has length 1, so for the arrow this point is 9.9 away from the press, just
        // under its limit of 10. The whole gesture, release included, must leave the store empty.
        drag(press, {justShort});
        EXPECT_TRUE(stored().empty());

        // Exactly on the limit: (106, 108) for the arrow, (103, 104) for the tools with a limit of
        // 5.
        const QPointF farEnough = press + QPointF(0.6, 0.8) * row.distance;
        handler().mouseDown(press);
        // A step short of the limit must leave no trace. The points checked below are just the
        // press and the far point, even for the pen, which otherwise records its steps.
        handler().mouseDragged(justShort);
        handler().mouseDragged(farEnough);
        EXPECT_TRUE(stored().empty()) << "nothing is stored before the release";
        // Fatal on failure, because the next line dereferences the selection.
        ASSERT_TRUE(manager->selectedModel().value());
        // While the figure is being drawn it is selected, but marked to be rendered without its
        // selection; the release lifts that mark.
        EXPECT_EQ(manager->selectedModel().value()->renderingType, RenderingType(CommonRenderingType::dontRenderSelection));
        handler().mouseUp();

        const std::vector<AnnotationModel> drawn = stored();
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].points(), (std::vector<AnnotationPoint>{{press.x(), press.y()}, {farEnough.x(), farEnough.y()}}));
        EXPECT_EQ(drawn[0].color(), ModelColors::orange);
        // The new figure shows its knobs.
        EXPECT_EQ(manager->selectedModel().value(), (RenderedModel{drawn[0], std::nullopt}));
    }
}

TEST_F(MouseInteractionTest, TheReleaseStoresADrawingAsOneUndoStepAndRedoBringsBackTheSameId)
{
    // No tool is chosen here, and the result has to be an arrow. Of the three drag points only the
    // last survives, as the arrow's end.
    drag({10, 10}, {{30, 10}, {60, 40}, {100, 50}});
    const std::vector<AnnotationModel> drawn = stored();
    ASSERT_EQ(drawn.size(), 1u);
    ASSERT_TRUE(drawn[0].as<Arrow>());
    EXPECT_EQ(drawn[0].points(), (std::vector<AnnotationPoint>{{10, 10}, {100, 50}}));

    undo();
    EXPECT_TRUE(stored().empty());
    // A single undo exhausts the history, so the intermediate drag steps recorded nothing of their
    // own.
    EXPECT_FALSE(history->canUndo());
    history->performRedo();
    // Compares whole models, so a redo that created a fresh id would fail here.
    EXPECT_EQ(stored(), drawn);
}

TEST_F(MouseInteractionTest, APenStrokeGetsAPointForEveryDragStep)
{
    useTool(CanvasItemType::pen);
    // (3, 0) is only 3 from the press, under the pen's limit of 5, and is dropped. (6, 0) starts
    // the stroke. From then on no distance applies: (8, 2) is less than 3 from the point before it
    // and is still recorded.
    drag({0, 0}, {{3, 0}, {6, 0}, {8, 2}, {9, 5}});
    const std::vector<Pen> pens = storedOf<Pen>();
    ASSERT_EQ(pens.size(), 1u);
    EXPECT_EQ(pens[0].points, (std::vector<AnnotationPoint>{{0, 0}, {6, 0}, {8, 2}, {9, 5}}));
}

TEST_F(MouseInteractionTest, AMoveIsPublishedAtEveryStepAndStoredOnceAtTheRelease)
{
    // Passing false keeps the insertion out of the history; otherwise canUndo would still be true
    // after the move is undone at the end.
    manager->update(arrow("A", 1), false);
    handler().mouseUp();
    handler().mouseDragged({70, 40});
    EXPECT_FALSE(selected()) << "a drag and a release without a press do nothing";
    handler().mouseDown({55, 30});
    handler().mouseDragged({65, 35});
    // The pointer has now gone from (55, 30) to (75, 50), so both ends of the arrow shift by (20,
    // 20) in total: (10, 10) becomes (30, 30) and (100, 50) becomes (120, 70).
    handler().mouseDragged({75, 50});
    // In mid-drag the store still has the old arrow, and only the selection shows the new place.
    EXPECT_EQ(stored(), std::vector<AnnotationModel>{arrow("A", 1)});
    EXPECT_EQ(selected()->points(), (std::vector<AnnotationPoint>{{30, 30}, {120, 70}}));
    handler().mouseUp();
    EXPECT_EQ(stored()[0].points(), (std::vector<AnnotationPoint>{{30, 30}, {120, 70}}));

    undo();
    EXPECT_EQ(stored(), std::vector<AnnotationModel>{arrow("A", 1)});
    EXPECT_FALSE(history->canUndo());
}

TEST_F(MouseInteractionTest, AKnobOfTheSelectionWinsOverAnAnnotationAboveIt)
{
    manager->update(arrow("A", 1), false);
    // An obfuscation area above the arrow covers its end knob.
    manager->update(Rect{RectModelType::obfuscate, "O", ModelColors::zero, 5, 5, {80, 30}, {130, 70}}, false);
    // The arrow must be selected before the press, as the rule under test concerns the knobs of
    // the selection.
    manager->select(arrow("A", 1));
    // The press at (100, 50) is on the arrow's end and also inside the area, which spans 80 to 130
    // by 30 to 70 at a higher z. Only the arrow's end may follow, to (120, 70); its origin and the
    // area stay.
    drag({100, 50}, {{110, 60}, {120, 70}});
    const std::vector<AnnotationModel> models = stored();
    EXPECT_EQ(models[0].points(), (std::vector<AnnotationPoint>{{10, 10}, {120, 70}}));
    EXPECT_EQ(models[1].points(), (std::vector<AnnotationPoint>{{80, 30}, {130, 70}}));
}

TEST_F(MouseInteractionTest, ThreeClicksWithTheNumberToolPlaceBadgesOneTwoThreeCentredOnTheClicks)
{
    useTool(CanvasItemType::number);
    const QPointF clicks[] = {{50, 50}, {200, 100}, {120, 250}};
    for (const QPointF& point : clicks) {
        click(point);
        // Each badge is selected as it is placed, and that does not stop the next.
        EXPECT_TRUE(selected() && selected()->as<Number>());
        finishMainTurn();
    }
    std::vector<Number> badges = storedOf<Number>();
    ASSERT_EQ(badges.size(), 3u);
    // Sorting by value pairs badge 1 with the first click, whatever order the store returns.
    std::ranges::sort(badges, {}, &Number::value);
    for (std::size_t index = 0; index < 3; ++index) {
        // A badge is 30 points wide and high, so a click at (50, 50) gives the corners (35, 35)
        // and (65, 65).
        const QPointF centre = clicks[index];
        EXPECT_EQ(badges[index].value, qint64(index + 1));
        EXPECT_EQ(badges[index].origin, (AnnotationPoint{centre.x() - 15, centre.y() - 15}));
        EXPECT_EQ(badges[index].to, (AnnotationPoint{centre.x() + 15, centre.y() + 15}));
        EXPECT_EQ(badges[index].color, ModelColors::orange);
    }

    history->performUndo();
    EXPECT_EQ(storedOf<Number>().size(), 2u) << "each badge is its own undo step";
}

struct ClickOverSelectionCase {
    std::string name;
    CanvasItemType tool;
    AnnotationModel selection;
    // Whether the first click places the tool's badge or text, or only deselects.
    bool places;
};

TEST_F(MouseInteractionTest, AClickWhileSomethingIsSelectedPlacesATextAfterAShapeButOnlyDeselectsOtherwise)
{
    const Text text = TextAnnotationsManager::makeNewText(TextParams::defaultFont(), {20, 20}, ModelColors::orange, 1);
    const ClickOverSelectionCase cases[] = {
        {"number over an arrow", CanvasItemType::number, arrow("A", 1), false},
        {"text over an arrow", CanvasItemType::text, arrow("A", 1), true},
        {"text over a rectangle", CanvasItemType::text, area("A", RectModelType::regular, 1), true},
        {"text over a text", CanvasItemType::text, text, false},
    };
    for (const ClickOverSelectionCase& row : cases) {
        SCOPED_TRACE(row.name);
        manager->removeAll();
        manager->update(row.selection, false);
        manager->select(row.selection);
        useTool(row.tool);
        // Well away from the arrow, which ends at (100, 50), and from the 60-point box, so the
        // click hits neither.
        click({300, 250});
        // A placed text is recognised by its open editor, a placed badge by its entry in the
        // store.
        const bool placed = row.tool == CanvasItemType::text ? handler().isTextEditing() : !storedOf<Number>().empty();
        EXPECT_EQ(placed, row.places);
        if (!row.places) {
            EXPECT_FALSE(selected());
            // The tool stays active after a click that only deselected, so repeating the same
            // click now places the item.
            click({300, 250});
            EXPECT_TRUE(row.tool == CanvasItemType::text ? handler().isTextEditing() : !storedOf<Number>().empty())
                << "the next click places it";
        }
    }
}

struct RaiseCase {
    std::string name;
    AnnotationModel pressed;
    QPointF point;
    double zAfter;
};

TEST_F(MouseInteractionTest, APressRaisesALowerAnnotationAboveAllButNeverAnObfuscationOrHighlight)
{
    const RaiseCase cases[] = {
        {"lower arrow", arrow("A", 1), {55, 30}, 8},
        {"obfuscation", area("A", RectModelType::obfuscate, 1), {30, 30}, 1},
        {"highlight", area("A", RectModelType::highlight, 1), {30, 30}, 1},
        {"arrow already on top", arrow("A", 7), {55, 30}, 7},
    };
    const Rect other{RectModelType::regular, "R", ModelColors::green, 7, 5, {200, 200}, {300, 280}};
    for (const RaiseCase& row : cases) {
        SCOPED_TRACE(row.name);
        manager->removeAll();
        manager->add({row.pressed, other});
        click(row.point);
        ASSERT_TRUE(selected());
        EXPECT_EQ(selected()->id(), "A");
        // The pressed model is still at index 0 after rising past the other one, so the stored
        // order is not the z order.
        EXPECT_EQ(stored()[0].zPosition(), row.zAfter);
        finishMainTurn();
        // An undo step may exist only if the z position changed. Neither the setup nor a plain
        // selecting click may add one.
        EXPECT_EQ(history->canUndo(), row.zAfter != row.pressed.zPosition());
        if (history->canUndo()) {
            history->performUndo();
            EXPECT_EQ(stored()[0], row.pressed) << "one undo step lowers it again";
        }
    }
}

} // namespace
} // namespace orvel
