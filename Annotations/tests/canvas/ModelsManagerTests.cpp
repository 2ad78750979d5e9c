/*
 * Exercises the store of annotations behind a canvas: what each change leaves stored, selected and
 * drawn, and what undo and redo make of it. The fixture wires a manager to a recording canvas and
 * to a history that the tests drive directly and that a second manager can share. Changes made
 * with history within one turn of the main event loop form a single undo step, so tests that need
 * separate steps finish the turn in between. No test here reports a canvas size, which is why
 * adding and selecting leave no drawing calls behind.
 */
#include "Annotations/canvas/models/ModelsManager.h"
#include "Annotations/tests/canvas/MainTurn.h"
#include "Annotations/tests/model/TestPrinters.h"
#include "Annotations/tests/render/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace orvel {
namespace {

using testing::finishMainTurn;
using testing::RecordingCanvas;

// The defaults make two calls with the same id give equal models, so tests can build the expected
// value afresh instead of keeping the one they stored.
Arrow arrow(const char* id, double z = 1, const ModelColor& color = ModelColors::orange)
{
    return Arrow{id, color, z, 5, {10, 10}, {100, 50}};
}

Number badge(const QString& id, qint64 value)
{
    return Number{id, ModelColors::orange, 1, {0, 0}, {30, 30}, value};
}

std::unique_ptr<MouseInteractionHandler> mouseInteractionHandler()
{
    return std::make_unique<MouseInteractionHandler>(std::make_unique<TextAnnotationsManager>(),
                                                     std::make_unique<PositionHandler>());
}

class ModelsManagerTest : public ::testing::Test {
protected:
    // The renderer gets its canvas before it is moved into the manager, because the local pointer
    // is empty afterwards. The members below are already initialised when this body runs.
    ModelsManagerTest()
    {
        auto renderer = std::make_unique<Renderer>();
        renderer->setCanvasView(canvas.get());
        manager = ModelsManager::create(std::move(renderer), mouseInteractionHandler(), history);
    }

    // The store, ordered by id.
    std::vector<AnnotationModel> stored() const
    {
        std::vector<AnnotationModel> models = manager->allModels();
        // Sorting keeps the comparisons independent of the order in which the manager lists its
        // models.
        std::ranges::sort(models, {}, &AnnotationModel::id);
        return models;
    }

    // Badge id -> value, in id order.
    std::vector<std::pair<QString, qint64>> badges() const
    {
        std::vector<std::pair<QString, qint64>> values;
        for (const AnnotationModel& model : stored()) {
            if (const Number* number = model.as<Number>())
                values.emplace_back(number->id, number->value);
        }
        return values;
    }

    // Owned here and handed to the renderer as a bare pointer. Members are destroyed in reverse
    // order, so being declared before the manager keeps the canvas alive until the manager is
    // gone.
    std::unique_ptr<RecordingCanvas> canvas = std::make_unique<RecordingCanvas>();
    std::shared_ptr<SharedHistory> history = std::make_shared<SharedHistory>();
    std::shared_ptr<ModelsManager> manager;
};

TEST_F(ModelsManagerTest, ANewManagerIsEmpty)
{
    std::vector<std::vector<AnnotationModel>> lists;
    const Cancellable subscription =
        manager->allModelsPublisher().sink([&](const std::vector<AnnotationModel>& list) { lists.push_back(list); });
    // Subscribing is enough to receive the current list, so one empty list arrives without any
    // change.
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_TRUE(lists[0].empty());
    EXPECT_FALSE(manager->containsAnnotations());
    EXPECT_EQ(manager->maxZPosition(), 0);
    EXPECT_FALSE(manager->selectedAnnotation());
    EXPECT_EQ(manager->createModeSubject().value(), CanvasItemType::arrow);
    EXPECT_EQ(manager->createColorSubject().value(), ModelColors::orange);
    EXPECT_TRUE(manager->isUserInteractionEnabled().value());
    EXPECT_FALSE(manager->obfuscateType().value().isImagePattern());
}

TEST_F(ModelsManagerTest, UndoOfAnAddRemovesItAndRedoBringsBackTheSameId)
{
    manager->update(arrow("A"), true);
    history->performUndo();
    EXPECT_FALSE(manager->containsAnnotations());
    EXPECT_TRUE(canvas->calls.contains("removeDrawable(A)"));

    history->performRedo();
    EXPECT_EQ(stored(), std::vector<AnnotationModel>{arrow("A")});
    EXPECT_TRUE(history->canUndo());
    EXPECT_FALSE(history->canRedo());
}

// Runs each kind of change through the same cycle of change, undo and redo, comparing the whole
// store each time, so that a side effect on a model the change did not name would show as well.
TEST_F(ModelsManagerTest, EveryChangeWithHistoryIsOneUndoStepAndItsRedo)
{
    const AnnotationModel a = arrow("A", 1);
    const AnnotationModel b = arrow("B", 2);
    const AnnotationModel c = arrow("C", 3);
    const struct Case {
        const char* what;
        std::function<void(ModelsManager&)> change;
    } cases[] = {
        {"update one stored",
         [](ModelsManager& m) { m.update(arrow("A", 1, ModelColors::violet), true); }},
        {"update one new", [](ModelsManager& m) { m.update(arrow("D", 4), true); }},
        {"update a list, stored and new",
         [](ModelsManager& m) {
             // Mixes all the situations in one call: A changes its position, B its position and
             // colour, and D is not stored yet. One undo has to revert the two and remove the
             // third.
             m.updateModels({arrow("A", 9), arrow("B", 9, ModelColors::green), arrow("D", 4)}, true);
         }},
        {"delete one", [&](ModelsManager& m) { m.deleteModel(b, true); }},
        {"delete a list", [&](ModelsManager& m) { m.deleteModels({a, c}, true); }},
    };
    for (const Case& testCase : cases) {
        // Adding replaces what is stored, so each case starts from these three whatever the case
        // before left behind, such as D. It records no undo step.
        manager->add({a, b, c});
        history->clear();
        const std::vector<AnnotationModel> before = stored();
        testCase.change(*manager);
        const std::vector<AnnotationModel> after = stored();
        // A change without effect would make the comparisons below pass for nothing.
        ASSERT_NE(after, before) << testCase.what;

        history->performUndo();
        EXPECT_EQ(stored(), before) << testCase.what;
        // Nothing left to undo after one call shows that the change was a single step, even for a
        // list.
        EXPECT_FALSE(history->canUndo()) << testCase.what;
        history->performRedo();
        EXPECT_EQ(stored(), after) << testCase.what;
        EXPECT_FALSE(history->canRedo()) << testCase.what;
        // Ends the turn so that the next case's change cannot join the step of this one.
        finishMainTurn();
    }
}

// A and B share a turn and C comes in the next, so the first undo takes away C alone and the
// second takes A and B together.
TEST_F(ModelsManagerTest, ChangesOfOneTurnAreUndoneTogether)
{
    manager->update(arrow("A"), true);
    manager->update(arrow("B"), true);
    finishMainTurn();
    manager->update(arrow("C"), true);
    history->performUndo();
    EXPECT_EQ(stored(), (std::vector<AnnotationModel>{arrow("A"), arrow("B")}));
    history->performUndo();
    EXPECT_TRUE(stored().empty());
}

TEST_F(ModelsManagerTest, DeletingABadgeRenumbersAndItsUndoRestoresEveryFormerValue)
{
    // Badges 1 to 5; each deletion leaves two badges with equal values after
    // a plain re-add, so only restoring the former values gives them back.
    for (qint64 deleted = 1; deleted <= 4; ++deleted) {
        std::vector<AnnotationModel> numbers;
        for (qint64 value = 1; value <= 5; ++value)
            numbers.emplace_back(badge(QStringLiteral("n%1").arg(value), value));
        manager->add(numbers);
        history->clear();
        const auto before = badges();

        manager->deleteModel(badge(QStringLiteral("n%1").arg(deleted), deleted), true);
        // The expected values close the gap in the old order: deleting 2 leaves n1 = 1, n3 = 2, n4
        // = 3 and n5 = 4. Undo then has to give n3 its 3 back, or it would share the value 2 with
        // the restored n2.
        std::vector<std::pair<QString, qint64>> renumbered;
        for (qint64 value = 1, next = 1; value <= 5; ++value) {
            if (value != deleted)
                renumbered.emplace_back(QStringLiteral("n%1").arg(value), next++);
        }
        EXPECT_EQ(badges(), renumbered) << "deleting " << deleted;

        history->performUndo();
        EXPECT_EQ(badges(), before) << "undoing the deletion of " << deleted;
        history->performRedo();
        EXPECT_EQ(badges(), renumbered) << "redoing the deletion of " << deleted;
        finishMainTurn();
    }
}

TEST_F(ModelsManagerTest, BadgesStayNumberedOneToNAfterUpdatesButAddKeepsTheirValues)
{
    manager->add({badge("a", 1), badge("b", 2)});
    EXPECT_FALSE(history->canUndo());
    // An update renumbers by order of value: 1, 2 and 5 become 1, 2 and 3.
    manager->update(badge("c", 5), true);
    EXPECT_EQ(badges(), (std::vector<std::pair<QString, qint64>>{{"a", 1}, {"b", 2}, {"c", 3}}));

    // Drops the step of the update above, so that the last check speaks for the add alone.
    history->clear();
    manager->add({badge("x", 4), badge("y", 9)});
    EXPECT_EQ(badges(), (std::vector<std::pair<QString, qint64>>{{"x", 4}, {"y", 9}}));
    EXPECT_FALSE(history->canUndo());
}

TEST_F(ModelsManagerTest, UndoingADeletionBringsBackTheStoredVersionNotTheArgument)
{
    // Shares only its id with the arrow passed to the deletion. The deletion finds the model by
    // id, and undo must return these points, not those of the argument.
    Arrow moved = arrow("A");
    moved.origin = {300, 300};
    moved.to = {400, 320};
    manager->add({moved});
    manager->deleteModel(arrow("A"), true);
    history->performUndo();
    EXPECT_EQ(stored(), std::vector<AnnotationModel>{moved});
}

TEST_F(ModelsManagerTest, DeletingTheSelectionDeselectsAndUndoDoesNotSelectAgain)
{
    manager->add({arrow("A"), arrow("B")});
    manager->select(arrow("A"));
    ASSERT_EQ(manager->selectedAnnotation(), AnnotationModel(arrow("A")));

    manager->deleteSelectedModel();
    EXPECT_FALSE(manager->selectedAnnotation());
    // The whole list of calls is compared: removing the drawable is the only thing that reached
    // the canvas.
    EXPECT_EQ(canvas->calls, QStringList{"removeDrawable(A)"});
    history->performUndo();
    EXPECT_EQ(stored(), (std::vector<AnnotationModel>{arrow("A"), arrow("B")}));
    EXPECT_FALSE(manager->selectedAnnotation());
}

TEST_F(ModelsManagerTest, DeleteSelectedModelWithoutSelectionAndEmptyListsChangeNothing)
{
    manager->add({arrow("A")});
    int publications = 0;
    const Cancellable subscription = manager->allModelsPublisher().sink([&](const auto&) { ++publications; });
    manager->deleteSelectedModel();
    manager->updateModels({}, true);
    manager->deleteModels({}, true);
    // The one publication is the list delivered on subscribing; none of the three calls adds
    // another.
    EXPECT_EQ(publications, 1);
    EXPECT_FALSE(history->canUndo());
    EXPECT_TRUE(canvas->calls.isEmpty());
}

TEST_F(ModelsManagerTest, RemoveAllEmptiesStoreSelectionAndTheHistoryOfEveryCanvasSharingIt)
{
    // A second canvas with a store of its own but the same history object.
    const auto otherCanvas = ModelsManager::create(std::make_unique<Renderer>(), mouseInteractionHandler(), history);
    otherCanvas->update(arrow("other"), true);
    finishMainTurn();
    manager->update(arrow("A"), true);
    history->performUndo();
    manager->update(arrow("B"), true);
    manager->select(arrow("B"));
    // Both start as true, so the false expected below has to be delivered by the publishers.
    bool otherHostCanUndo = true;
    bool otherHostCanRedo = true;
    CancellableSet otherHost;
    otherHost += history->canUndoPublisher().sink([&](bool value) { otherHostCanUndo = value; });
    otherHost += history->canRedoPublisher().sink([&](bool value) { otherHostCanRedo = value; });

    manager->removeAll();
    EXPECT_FALSE(manager->containsAnnotations());
    EXPECT_EQ(manager->selectedModel().value(), std::nullopt);
    EXPECT_FALSE(otherHostCanUndo);
    EXPECT_FALSE(otherHostCanRedo);
    // Only the history is shared: the other canvas loses its undo steps but keeps its annotations.
    EXPECT_TRUE(otherCanvas->containsAnnotations());
}

TEST_F(ModelsManagerTest, SelectionTakesThePassedVersionOfAStoredIdOnly)
{
    manager->add({arrow("A")});
    // An id that is not stored is ignored, both by default and when the last argument is true.
    manager->select(arrow("B"));
    manager->select(arrow("B"), CommonRenderingType::dontRenderSelection, true);
    EXPECT_FALSE(manager->selectedAnnotation());

    // Same id as the stored arrow but another colour. The selection holds the version passed in,
    // not the stored one.
    const Arrow dragged = arrow("A", 1, ModelColors::green);
    manager->select(dragged, CommonRenderingType::dontRenderSelection, true);
    EXPECT_EQ(manager->selectedModel().value(),
              (RenderedModel{dragged, RenderingType(CommonRenderingType::dontRenderSelection)}));

    // With false as the last argument a model that is not stored can be selected, and selecting it
    // does not store it.
    const Arrow beingDrawn = arrow("new");
    manager->select(beingDrawn, std::nullopt, false);
    EXPECT_EQ(manager->selectedAnnotation(), AnnotationModel(beingDrawn));
    EXPECT_EQ(stored(), std::vector<AnnotationModel>{arrow("A")});

    manager->deselect();
    EXPECT_FALSE(manager->selectedAnnotation());
}

TEST_F(ModelsManagerTest, MaxZPositionIsTheHighestStored)
{
    manager->add({arrow("A", 3), arrow("B", 7), arrow("C", 5)});
    EXPECT_EQ(manager->maxZPosition(), 7);
}

TEST_F(ModelsManagerTest, AStepOfAManagerThatIsGoneChangesNothing)
{
    manager->update(arrow("A"), true);
    const std::weak_ptr<ModelsManager> watched = manager;
    manager.reset();
    // Fails if anything else, such as the recorded undo step, still owned the manager.
    ASSERT_TRUE(watched.expired());
    history->performUndo();
    // The step ran without its manager, so it registered nothing to redo.
    EXPECT_FALSE(history->canRedo());
}

} // namespace
} // namespace orvel
