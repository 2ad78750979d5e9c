/*
 * Checks the small core utilities: listener fan-out, the single-width operation queue with its
 * published task set, run-once blocks, read-once values and high-resolution detection. The
 * delegate tests count calls on recording listeners, then release or destroy listeners between and
 * during deliveries to pin down who still hears an event. The queue tests watch published sets and
 * overlapping operations. The screen tests need a running GUI application, and one of them starts
 * a child test at another scale.
 */
#include "app/core/utilities/MulticastDelegate.h"
#include "app/core/utilities/Once.h"
#include "app/core/utilities/OneGetValue.h"
#include "app/core/utilities/OperationQueueTasks.h"
#include "app/core/utilities/RetinaHelper.h"
#include "app/testing/ChildTestExpectations.h"

#include <QGuiApplication>
#include <QScreen>

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

using namespace orvel;

namespace {

// --- Multicast delegate ---------------------------------------------------

class Listener {
public:
    virtual ~Listener() = default;
    virtual void progress(double done, double total) = 0;
};

class RecordingListener final : public Listener {
public:
    void progress(double done, double total) override
    {
        // Counted before the hook runs, so the call is recorded whatever the hook does to the
        // delegate or to other listeners.
        ++calls;
        if (onProgress)
            onProgress(done, total);
    }
    int calls = 0;
    std::function<void(double, double)> onProgress;
};

class MulticastDelegateTest : public ::testing::Test {
protected:
    void send() { delegate.invoke([](Listener& listener) { listener.progress(1, 2); }); }

    MulticastDelegate<Listener> delegate;
    std::shared_ptr<RecordingListener> first = std::make_shared<RecordingListener>();
    std::shared_ptr<RecordingListener> second = std::make_shared<RecordingListener>();
};

TEST_F(MulticastDelegateTest, EveryListenerReceivesOneEventOnce)
{
    EXPECT_TRUE(delegate.isEmpty());
    delegate.add(first);
    delegate.add(second);
    // The delegate compares listener addresses, so this second add returns early and the count
    // below stays at 1.
    delegate.add(first);
    EXPECT_FALSE(delegate.isEmpty());

    send();

    EXPECT_EQ(first->calls, 1);
    EXPECT_EQ(second->calls, 1);
}

TEST_F(MulticastDelegateTest, ReleasedListenersDropOutAndAreNotKeptAlive)
{
    delegate.add(first);
    delegate.add(second);
    // The delegate holds only a weak reference by default, so resetting the fixture's pointer
    // destroys the listener at once.
    std::weak_ptr<RecordingListener> released = first;
    first.reset();
    EXPECT_TRUE(released.expired());

    send();
    EXPECT_EQ(second->calls, 1);
    EXPECT_FALSE(delegate.isEmpty());

    second.reset();
    // The expired entries may still be stored; emptiness is judged by live listeners, and sending
    // to none is harmless.
    EXPECT_TRUE(delegate.isEmpty());
    send();
}

TEST_F(MulticastDelegateTest, SetDelegatesReplacesEveryListener)
{
    delegate.add(first);
    delegate.setDelegates({second});
    send();
    EXPECT_EQ(first->calls, 0);
    EXPECT_EQ(second->calls, 1);

    delegate.setDelegates({});
    EXPECT_TRUE(delegate.isEmpty());
    send();
    EXPECT_EQ(second->calls, 1);
}

TEST_F(MulticastDelegateTest, ChangesDuringDeliveryWaitForTheNextEvent)
{
    delegate.add(first);
    delegate.add(second);
    auto late = std::make_shared<RecordingListener>();
    // Watches the second listener without keeping it alive, to show when the delivery's snapshot
    // releases it.
    std::weak_ptr<RecordingListener> watchedSecond = second;
    // The first listener adds a new one and lets go of the second: the
    // delivery in progress still reaches the second, and not the new one.
    first->onProgress = [&](double, double) {
        // Adding changes the stored entries while the delivery loop walks its own snapshot, so the
        // loop's iterators stay valid.
        delegate.add(late);
        second.reset();
    };

    send();

    EXPECT_EQ(late->calls, 0);
    EXPECT_TRUE(watchedSecond.expired()) << "the snapshot lets go once the delivery is over";
    first->onProgress = nullptr;
    // The second listener's entry has expired by now, so this event goes to the first and the late
    // one, giving counts of 2 and 1.
    send();
    EXPECT_EQ(late->calls, 1);
    EXPECT_EQ(first->calls, 2);
}

// A window-like listener: a QObject that goes when it is destroyed.
class ObjectListener final : public QObject, public Listener {
public:
    void progress(double, double) override
    {
        ++calls;
        if (onProgress)
            onProgress();
    }
    int calls = 0;
    std::function<void()> onProgress;
};

TEST(MulticastDelegate, ObjectListenersHearUntilTheyOrTheirOwnersAreDestroyed)
{
    MulticastDelegate<Listener> delegate;
    auto window = std::make_unique<ObjectListener>();
    auto owner = std::make_unique<QObject>();
    // Not a QObject, so its lifetime is tied to the owner's; living on the stack, it can still be
    // read after the owner is gone.
    RecordingListener ownedByTheOwner;
    // The pointer needs a type because the converting constructor deduces it; a null one counts as
    // not alive and is dropped on adding.
    ObjectListener* none = nullptr;
    delegate.setDelegates({window.get(), MulticastDelegate<Listener>::Listener::ownedBy(owner.get(), &ownedByTheOwner),
                           none, window.get()});
    const auto send = [&] { delegate.invoke([](Listener& listener) { listener.progress(1, 2); }); };

    send();
    EXPECT_EQ(window->calls, 1) << "added twice, heard once";
    EXPECT_EQ(ownedByTheOwner.calls, 1);

    owner.reset();
    send();
    EXPECT_EQ(ownedByTheOwner.calls, 1) << "its owner is gone";
    EXPECT_EQ(window->calls, 2);

    window.reset();
    EXPECT_TRUE(delegate.isEmpty());
    send();
}

TEST(MulticastDelegate, AnObjectListenerDestroyedDuringADeliveryIsSkipped)
{
    MulticastDelegate<Listener> delegate;
    ObjectListener first;
    auto second = std::make_unique<ObjectListener>();
    ObjectListener third;
    // The snapshot cannot keep a QObject alive, only notice its destruction, so each listener is
    // checked again just before its call. The third one proves that the loop carries on past the
    // gap.
    first.onProgress = [&] { second.reset(); };
    delegate.setDelegates({&first, second.get(), &third});

    delegate.invoke([](Listener& listener) { listener.progress(1, 2); });

    EXPECT_FALSE(second);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(third.calls, 1);
}

TEST(MulticastDelegate, StrongReferencesKeepListenersAlive)
{
    MulticastDelegate<Listener> delegate(true);
    auto listener = std::make_shared<RecordingListener>();
    // Valid after the reset below only because the delegate, built with strong references, now
    // owns the listener.
    RecordingListener* raw = listener.get();
    delegate.add(listener);
    listener.reset();

    EXPECT_FALSE(delegate.isEmpty());
    delegate.invoke([](Listener& each) { each.progress(0.5, 1); });
    EXPECT_EQ(raw->calls, 1);
}

// --- Operation-queue tasks ------------------------------------------------

TEST(OperationQueueTasks, PublishesTheSetOfTasksByIdentifier)
{
    OperationQueueTasks queueTasks;
    std::vector<OperationQueueTaskSet> received;
    queueTasks.cancellables() += queueTasks.tasks().sink([&](const OperationQueueTaskSet& tasks) { received.push_back(tasks); });
    ASSERT_EQ(received.size(), 1u);
    EXPECT_TRUE(received.front().isEmpty()) << "a new subscriber gets the empty set at once";

    queueTasks.tasks().mutate([](OperationQueueTaskSet& tasks) { tasks.insert(OperationQueueTask("item-1")); });
    // An equal identifier makes an equal task, so the set keeps one entry, yet the mutation is
    // still published.
    queueTasks.tasks().mutate([](OperationQueueTaskSet& tasks) { tasks.insert(OperationQueueTask("item-1")); });
    EXPECT_EQ(queueTasks.tasks().value().size(), 1);

    queueTasks.tasks().mutate([](OperationQueueTaskSet& tasks) { tasks.insert(OperationQueueTask("item-2")); });
    queueTasks.tasks().mutate([](OperationQueueTaskSet& tasks) { tasks.remove(OperationQueueTask("item-1")); });
    EXPECT_EQ(queueTasks.tasks().value(), OperationQueueTaskSet {OperationQueueTask("item-2")});
    // One set on subscribing plus one for each of the four mutations, the duplicate insert
    // included.
    EXPECT_EQ(received.size(), 5u);
    EXPECT_EQ(OperationQueueTask("x").id(), QStringLiteral("x"));
}

TEST(OperationQueueTasks, RunsOneOperationAtATime)
{
    OperationQueueTasks queueTasks;
    EXPECT_EQ(queueTasks.operationQueue().maxConcurrentOperationCount(), 1);
    std::atomic<int> running = 0;
    std::atomic<int> mostAtOnce = 0;
    std::atomic<int> finished = 0;
    for (int index = 0; index < 6; ++index) {
        queueTasks.operationQueue().addOperation([&] {
            // Each operation notes how many are running, itself included; two overlapping ones
            // would raise the maximum to 2.
            const int now = ++running;
            mostAtOnce = std::max(mostAtOnce.load(), now);
            // Stretches each operation so that any overlap has time to show.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            --running;
            ++finished;
        });
    }
    // The operations capture the local counters by reference, so they must all end before the test
    // returns.
    queueTasks.operationQueue().waitUntilAllOperationsAreFinished();
    EXPECT_EQ(finished, 6);
    EXPECT_EQ(mostAtOnce, 1);
}

// --- Small values ---------------------------------------------------------

TEST(Once, RunsItsBlockTheFirstTimeOnly)
{
    Once once;
    int runs = 0;
    once.run([&] { ++runs; });
    once.run([&] { ++runs; });
    EXPECT_EQ(runs, 1);

    Once reentered;
    // The flag is already set when the outer block starts, so the inner call returns at once and
    // the count stays at 1 from the first part.
    reentered.run([&] { reentered.run([&] { ++runs; }); });
    EXPECT_EQ(runs, 1) << "asking again from inside the block does not run it twice";
}

TEST(OneGetValue, HandsOutThePendingValueOnce)
{
    OneGetValue<bool> tapped(false, false);
    EXPECT_EQ(tapped.value(), false);
    tapped.setValue(true);
    EXPECT_EQ(tapped.value(), true);
    // The previous read handed out true and put the default, false, back in its place.
    EXPECT_EQ(tapped.value(), false);

    OneGetValue<int> absentDefault(7, std::nullopt);
    EXPECT_EQ(absentDefault.value(), 7);
    // With no default, a second read finds nothing.
    EXPECT_EQ(absentDefault.value(), std::nullopt);
}

TEST(RetinaHelper, AnswersForWholeScaleFactorsOfTwoOrMore)
{
    // One screen at 2 or above is enough; 1.99 must not be rounded up, and an empty list answers
    // no.
    EXPECT_TRUE(RetinaHelper::hasRetinaScale({1.0, 2.0}));
    EXPECT_TRUE(RetinaHelper::hasRetinaScale({3.0}));
    EXPECT_FALSE(RetinaHelper::hasRetinaScale({1.5}));
    EXPECT_FALSE(RetinaHelper::hasRetinaScale({1.0, 1.99}));
    EXPECT_FALSE(RetinaHelper::hasRetinaScale({}));
}

TEST(RetinaHelper, TheTestDesktopAtScaleOneIsNotHighResolution)
{
    // Without a screen the expectation below could pass for the wrong reason, since an empty list
    // also answers no.
    ASSERT_FALSE(QGuiApplication::screens().isEmpty());
    EXPECT_FALSE(RetinaHelper().isRetina());
}

// The DISABLED_ prefix keeps GoogleTest from running this in a normal pass, where the scale is 1;
// the next test runs it in a child at scale 2.
TEST(RetinaHelper, DISABLED_ReadsTheDoubledScale)
{
    ASSERT_DOUBLE_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), 2);
    EXPECT_TRUE(RetinaHelper().isRetina());
}

TEST(RetinaHelper, ADesktopAtTwiceTheScaleIsHighResolution)
{
    // The name must match the disabled test exactly, suite included, so rename both together.
    orvel::testing::expectChildTestPassesAtScale(QStringLiteral("RetinaHelper.DISABLED_ReadsTheDoubledScale"),
                                                 QStringLiteral("2"));
}

} // namespace
