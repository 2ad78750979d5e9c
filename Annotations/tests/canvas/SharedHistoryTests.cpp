/*
 * Checks the undo and redo history through its public calls: a PublishedValues listener notes each
 * canUndo and canRedo value as a line of text, and self-inverse actions note the order in which
 * they run. Registrations made in one turn of the main loop form one step, so a test that wants
 * two steps calls finishMainTurn() between them. What an action registers while it is undone
 * becomes the redo step, which is why the fixture's actions register themselves again. Expected
 * lists are compared whole, so the order and number of publications count too.
 */
#include "Annotations/canvas/history/SharedHistory.h"
#include "Annotations/tests/canvas/MainTurn.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <memory>

namespace orvel {
namespace {

using testing::finishMainTurn;

// Everything one history published, as "undo true" / "redo false" lines.
class PublishedValues {
public:
    // Subscribing already delivers the current values, undo before redo, so a new object starts
    // with two lines. The sinks capture this, so the object must stay where it is while it is
    // subscribed.
    explicit PublishedValues(const SharedHistory& history)
    {
        m_subscriptions += history.canUndoPublisher().sink(
            [this](bool value) { lines.append(QStringLiteral("undo %1").arg(value ? "true" : "false")); });
        m_subscriptions += history.canRedoPublisher().sink(
            [this](bool value) { lines.append(QStringLiteral("redo %1").arg(value ? "true" : "false")); });
    }

    QStringList lines;

private:
    // Declared after lines and so destroyed before it: the list outlives the set that holds the
    // subscriptions.
    CancellableSet m_subscriptions;
};

class SharedHistoryTest : public ::testing::Test {
protected:
    // Registers an action that notes its name and, like every change made
    // with history, registers itself again as its own inverse.
    void registerSelfInverse(const QString& name)
    {
        // The name is captured by value because the action outlives this call. Without the nested
        // registration an undo would leave nothing to redo.
        history.addUndo([this, name] {
            ran.append(name);
            registerSelfInverse(name);
        });
    }

    SharedHistory history;
    QStringList ran;
};

TEST_F(SharedHistoryTest, ANewHistoryCanNeitherUndoNorRedo)
{
    PublishedValues published(history);
    EXPECT_EQ(published.lines, QStringList({"undo false", "redo false"}));
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.canRedo());
}

TEST_F(SharedHistoryTest, ARegistrationPublishesUndoTrueThenRedoFalse)
{
    PublishedValues published(history);
    // Drops the two lines that subscribing itself produced.
    published.lines.clear();
    registerSelfInverse("a");
    EXPECT_EQ(published.lines, QStringList({"undo true", "redo false"}));
}

TEST_F(SharedHistoryTest, RegistrationsOfOneTurnUndoTogetherLastFirstAndRedoTogether)
{
    registerSelfInverse("first");
    registerSelfInverse("second");
    // No turn ends between the two registrations, so this single undo runs both and leaves nothing
    // more to undo.
    history.performUndo();
    EXPECT_EQ(ran, QStringList({"second", "first"}));
    EXPECT_FALSE(history.canUndo());
    EXPECT_TRUE(history.canRedo());

    ran.clear();
    history.performRedo();
    // The redo step holds the inverses in the order they were registered.
    EXPECT_EQ(ran, QStringList({"first", "second"}));
    EXPECT_TRUE(history.canUndo());
    EXPECT_FALSE(history.canRedo());
}

TEST_F(SharedHistoryTest, RegistrationsOfSeparateTurnsAreSeparateSteps)
{
    registerSelfInverse("earlier");
    // Ends the turn and with it the step; otherwise the first undo would run both names.
    finishMainTurn();
    registerSelfInverse("later");
    history.performUndo();
    EXPECT_EQ(ran, QStringList({"later"}));
    EXPECT_TRUE(history.canUndo());
    history.performUndo();
    EXPECT_EQ(ran, QStringList({"later", "earlier"}));
    EXPECT_FALSE(history.canUndo());
}

TEST_F(SharedHistoryTest, ARegistrationDuringUndoBecomesTheRedoStep)
{
    PublishedValues published(history);
    registerSelfInverse("a");
    published.lines.clear();
    history.performUndo();
    // The inverse's registration refreshes first; the did-undo refresh ends it.
    EXPECT_EQ(published.lines, QStringList({"undo false", "redo true", "undo false", "redo true"}));

    // With the undo above this makes four runs of one action: each run registers the inverse that
    // the next call needs.
    history.performRedo();
    history.performUndo();
    history.performRedo();
    EXPECT_EQ(ran, QStringList({"a", "a", "a", "a"}));
    EXPECT_TRUE(history.canUndo());
    EXPECT_FALSE(history.canRedo());
}

TEST_F(SharedHistoryTest, ANewRegistrationDropsTheRedoSteps)
{
    registerSelfInverse("a");
    history.performUndo();
    // The undo left "a" ready to redo. This registration drops it, so the redo below runs nothing
    // and ran keeps the single "a" of the undo.
    registerSelfInverse("b");
    EXPECT_FALSE(history.canRedo());
    history.performRedo();
    EXPECT_EQ(ran, QStringList({"a"}));
}

TEST_F(SharedHistoryTest, UndoAndRedoWithNothingToDoChangeNothing)
{
    PublishedValues published(history);
    published.lines.clear();
    history.performUndo();
    history.performRedo();
    EXPECT_TRUE(published.lines.isEmpty());
    EXPECT_TRUE(ran.isEmpty());
}

TEST_F(SharedHistoryTest, ClearDropsEveryStepAndRepublishesEvenWhenEmpty)
{
    PublishedValues published(history);
    published.lines.clear();
    history.clear();
    EXPECT_EQ(published.lines, QStringList({"undo false", "redo false"}));

    registerSelfInverse("a");
    finishMainTurn();
    registerSelfInverse("b");
    // Leaves a step on each side, "a" to undo and "b" to redo, so that clear() has both to drop.
    history.performUndo();
    history.clear();
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.canRedo());
    history.performUndo();
    EXPECT_EQ(ran, QStringList({"b"}));
}

TEST_F(SharedHistoryTest, EveryHistoryHearsTheUndoAndRedoOfAnyOther)
{
    SharedHistory other;
    PublishedValues published(history);
    registerSelfInverse("mine");
    // The action reaches its own std::function by reference to register itself again, so the
    // variable must be alive whenever other runs a step.
    std::function<void()> otherChange = [&] { other.addUndo(otherChange); };
    otherChange();
    published.lines.clear();

    other.performUndo();
    other.performRedo();
    // The observed history has not changed: "mine" can still be undone and nothing redone. It
    // repeats that pair once for the undo and once for the redo of other, while the registrations
    // made in other add no lines.
    EXPECT_EQ(published.lines, QStringList({"undo true", "redo false", "undo true", "redo false"}));
}

TEST_F(SharedHistoryTest, TwoHostsOfOneHistorySeeTheSameValuesAndTheLatestStepOfEither)
{
    // Two canvases that share one history each register through it.
    const auto shared = std::make_shared<SharedHistory>();
    PublishedValues firstHost(*shared);
    PublishedValues secondHost(*shared);
    QStringList undone;
    shared->addUndo([&undone] { undone.append("first canvas"); });
    finishMainTurn();
    shared->addUndo([&undone] { undone.append("second canvas"); });

    shared->performUndo();
    EXPECT_EQ(undone, QStringList({"second canvas"}));
    EXPECT_EQ(firstHost.lines, secondHost.lines);
    // The first canvas's step is still there to undo, and the action that ran registered no
    // inverse, so there is nothing to redo.
    EXPECT_EQ(firstHost.lines.mid(firstHost.lines.size() - 2), QStringList({"undo true", "redo false"}));
}

} // namespace
} // namespace orvel
