/*
 * Checks the value streams: subjects that push values to their subscribers, and publishers whose
 * operators filter, change, combine or delay values on the way. Each test subscribes with sink(),
 * sends a few values and compares what the receiver recorded. A subscription lasts as long as its
 * Cancellable, and the receivers that capture locals by reference rely on the Cancellable being
 * declared after those locals, so that it is destroyed first. Where delivery waits for the main
 * queue or a timer, the test has to run the event loop before it looks.
 */
#include "Platform/dispatch/MainQueue.h"
#include "Platform/reactive/Subject.h"
#include "Platform/testing/EventLoop.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

using namespace orvel;
using namespace std::chrono_literals;

TEST(PassthroughSubject, DeliversToTheSubscribersOfThatMomentUntilCancelled)
{
    PassthroughSubject<int> subject;
    // Nobody is subscribed yet, and this subject keeps no value for later, so 1 is lost.
    subject.send(1);
    std::vector<int> received;
    Cancellable subscription = subject.sink([&](int value) { received.push_back(value); });
    subject.send(2);
    subject.send(3);
    subscription.cancel();
    subject.send(4);
    EXPECT_EQ(received, (std::vector<int>{2, 3}));
    EXPECT_EQ(subject.subscriberCount(), 0u);
}

TEST(PassthroughSubject, DestroyingTheCancellableEndsTheSubscription)
{
    PassthroughSubject<int> subject;
    int count = 0;
    {
        Cancellable subscription = subject.sink([&](int) { ++count; });
        subject.send(1);
    }
    // The subscription ended with the block above, without an explicit cancel().
    subject.send(2);
    EXPECT_EQ(count, 1);
}

TEST(PassthroughSubject, ASubscriberMayCancelOrSubscribeWhileBeingCalled)
{
    PassthroughSubject<int> subject;
    std::vector<QString> calls;
    Cancellable late;
    Cancellable second;
    // The receiver changes the set of subscribers while a send is going through it. Both handles
    // it touches are declared before it, because it captures them by reference.
    Cancellable first = subject.sink([&](int value) {
        calls.push_back(QStringLiteral("first %1").arg(value));
        second.cancel();
        if (!late.isActive())
            late = subject.sink([&](int v) { calls.push_back(QStringLiteral("late %1").arg(v)); });
    });
    second = subject.sink([&](int value) { calls.push_back(QStringLiteral("second %1").arg(value)); });
    // The first receiver cancels the second before its turn, so "second 1" is never recorded. It
    // also subscribes the late one, which must not receive the value already being sent.
    subject.send(1);
    // Now the first and the late receiver are called. The first cancels the second again, which
    // must do nothing, and isActive() keeps it from subscribing a further late one.
    subject.send(2);
    EXPECT_EQ(calls, (std::vector<QString>{QStringLiteral("first 1"), QStringLiteral("first 2"), QStringLiteral("late 2")}));
}

TEST(CurrentValueSubject, ANewSubscriberReceivesTheCurrentValueAtOnce)
{
    CurrentValueSubject<QString> subject(QStringLiteral("initial"));
    subject.send(QStringLiteral("current"));
    std::vector<QString> received;
    Cancellable subscription = subject.sink([&](const QString& value) { received.push_back(value); });
    // Changes the stored value in place and delivers the result like a send, so the receiver sees
    // "current!" after the "current" it got on subscribing.
    subject.mutate([](QString& value) { value += QStringLiteral("!"); });
    EXPECT_EQ(received, (std::vector<QString>{QStringLiteral("current"), QStringLiteral("current!")}));
    EXPECT_EQ(subject.value(), QStringLiteral("current!"));
}

// A sender on one thread and subscribers on another: each subscriber takes
// each value once, whether the send falls before, during or after its
// subscription.
TEST(CurrentValueSubject, ASubscriberTakesEachValueOnceWhileAnotherThreadSends)
{
    CurrentValueSubject<int> subject(0);
    std::atomic<bool> stop = false;
    std::thread sender([&] {
        // The values only count up, so none is sent twice and a repeat in one subscriber's list
        // can only come from a double delivery.
        for (int value = 1; !stop; ++value)
            subject.send(value);
    });
    int faults = 0;
    for (int subscriber = 0; subscriber < 2000; ++subscriber) {
        // Shared with the receiver: a delivery under way may still end after
        // the cancel.
        struct Taken {
            std::mutex mutex;
            std::vector<int> values;
        };
        auto taken = std::make_shared<Taken>();
        Cancellable subscription = subject.sink([taken](const int& value) {
            std::lock_guard lock(taken->mutex);
            taken->values.push_back(value);
        });
        // Gives the sender a chance to run while the subscription is active.
        std::this_thread::yield();
        subscription.cancel();
        std::lock_guard lock(taken->mutex);
        // Deliveries from the two threads may be recorded out of order. Sorting puts equal values
        // side by side, where adjacent_find can see them.
        std::ranges::sort(taken->values);
        if (std::ranges::adjacent_find(taken->values) != taken->values.end())
            ++faults;
    }
    // Faults are counted instead of asserted in the loop, so that this point is always reached:
    // the sender uses the subject and must be joined before it goes, and destroying a joinable
    // std::thread would end the program.
    stop = true;
    sender.join();
    EXPECT_EQ(faults, 0) << "subscribers that took a value twice";
}

TEST(Publisher, MapFilterAndRemoveDuplicatesCompose)
{
    PassthroughSubject<int> subject;
    std::vector<QString> received;
    Cancellable subscription = subject.publisher()
                                   .filter([](int value) { return value >= 0; })
                                   .map([](int value) { return QString::number(value / 10); })
                                   .removeDuplicates()
                                   .sink([&](const QString& value) { received.push_back(value); });
    // The filter drops -3, and the division turns the rest into 0, 0, 1, 1, 0, 0. Only
    // neighbouring repeats are removed, so the second run of zeros is delivered as a new "0".
    for (int value : {1, 5, -3, 12, 19, 3, 3})
        subject.send(value);
    EXPECT_EQ(received, (std::vector<QString>{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0")}));
}

TEST(Publisher, CombineLatestWaitsForBothThenPairsTheLatestValues)
{
    PassthroughSubject<int> numbers;
    CurrentValueSubject<QString> names(QStringLiteral("a"));
    std::vector<std::pair<int, QString>> received;
    Cancellable subscription = combineLatest(numbers.publisher(), names.publisher())
                                   .sink([&](const std::pair<int, QString>& pair) { received.push_back(pair); });
    // The names already have a value but the numbers have none, so there is no pair yet. The first
    // number completes one with "a".
    EXPECT_TRUE(received.empty());
    numbers.send(1);
    names.send(QStringLiteral("b"));
    numbers.send(2);
    EXPECT_EQ(received, (std::vector<std::pair<int, QString>>{{1, QStringLiteral("a")}, {1, QStringLiteral("b")}, {2, QStringLiteral("b")}}));
}

TEST(Publisher, MergeDeliversValuesOfBoth)
{
    PassthroughSubject<int> first;
    PassthroughSubject<int> second;
    std::vector<int> received;
    // Both sources deliver within send(), so the merged order is the order of the sends.
    Cancellable subscription = merge(first.publisher(), second.publisher()).sink([&](int value) { received.push_back(value); });
    first.send(1);
    second.send(2);
    first.send(3);
    EXPECT_EQ(received, (std::vector<int>{1, 2, 3}));
}

TEST(Publisher, ReceiveOnMainDeliversOnALaterMainTurnAndNotAfterCancel)
{
    PassthroughSubject<int> subject;
    std::vector<int> received;
    bool onMain = true;
    Cancellable subscription = subject.publisher().receiveOnMain().sink([&](int value) {
        onMain = onMain && MainQueue::isMainThread();
        received.push_back(value);
    });
    subject.send(1);
    // Even a value sent from the main thread waits for a later turn instead of arriving inside
    // send().
    EXPECT_TRUE(received.empty());
    // Joined before the event loop runs, so 2 is already sent when the loop starts and must arrive
    // on the main thread behind 1.
    std::thread([&] { subject.send(2); }).join();
    EXPECT_TRUE(orvel::testing::processEventsUntil([&] { return received.size() == 2; }));
    EXPECT_TRUE(onMain);

    // This delivery is still pending when the subscription is cancelled. Running the loop
    // afterwards gives it the chance to arrive wrongly.
    subject.send(3);
    subscription.cancel();
    orvel::testing::processEventsFor(50ms);
    EXPECT_EQ(received, (std::vector<int>{1, 2}));
}

TEST(Publisher, DebounceDeliversOnlyTheLastValueOfABurst)
{
    PassthroughSubject<int> subject;
    std::vector<int> received;
    Cancellable subscription = subject.publisher().debounce(80ms).sink([&](int value) { received.push_back(value); });
    for (int value : {1, 2, 3})
        subject.send(value);
    EXPECT_TRUE(orvel::testing::processEventsUntil([&] { return !received.empty(); }));
    // Longer than the 80 ms of quiet that the debounce waits for, so a second delivery from the
    // same burst would show up here.
    orvel::testing::processEventsFor(150ms);
    EXPECT_EQ(received, (std::vector<int>{3}));
}

TEST(Publisher, ThrottleDeliversTheFirstAtOnceThenOneLatestValuePerInterval)
{
    PassthroughSubject<int> subject;
    std::vector<int> received;
    Cancellable subscription = subject.publisher().throttle(100ms).sink([&](int value) { received.push_back(value); });
    // The value 1 goes through at once and opens an interval. During it 4 replaces 2 and 3, and it
    // is delivered when the interval ends.
    for (int value : {1, 2, 3, 4})
        subject.send(value);
    EXPECT_TRUE(orvel::testing::processEventsUntil([&] { return received.size() == 2; }));
    // Covers more than two further intervals: without new values, the throttle must not repeat the
    // last one.
    orvel::testing::processEventsFor(250ms);
    EXPECT_EQ(received, (std::vector<int>{1, 4}));

    subject.send(5);
    EXPECT_TRUE(orvel::testing::processEventsUntil([&] { return received.size() == 3; }));
    EXPECT_EQ(received.back(), 5);
}

TEST(Publisher, ThrottleWithoutLatestKeepsTheFirstValueOfTheInterval)
{
    PassthroughSubject<int> subject;
    std::vector<int> received;
    // With false as the second argument, the value held back is the first of the interval, so 2 is
    // delivered where the test above gets 4.
    Cancellable subscription = subject.publisher().throttle(100ms, false).sink([&](int value) { received.push_back(value); });
    for (int value : {1, 2, 3, 4})
        subject.send(value);
    EXPECT_TRUE(orvel::testing::processEventsUntil([&] { return received.size() == 2; }));
    EXPECT_EQ(received, (std::vector<int>{1, 2}));
}

TEST(Publisher, DropFirstAndFirstCountPerSubscription)
{
    PassthroughSubject<int> subject;
    std::vector<int> afterTwo;
    std::vector<int> firstEven;
    std::vector<int> first;
    Cancellable dropping = subject.publisher().dropFirst(2).sink([&](int value) { afterTwo.push_back(value); });
    Cancellable evens = subject.publisher().first([](int value) { return value % 2 == 0; }).sink([&](int value) {
        firstEven.push_back(value);
    });
    Cancellable firsts = subject.publisher().first().sink([&](int value) { first.push_back(value); });
    // Skipping two leaves 4, 5 and 6. The search for an even value ends with 4, so 6 is not
    // delivered to it, and first() ends with 1.
    for (int value : {1, 3, 4, 5, 6})
        subject.send(value);
    EXPECT_EQ(afterTwo, (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(firstEven, (std::vector<int>{4}));
    EXPECT_EQ(first, (std::vector<int>{1}));

    std::vector<int> late;
    // This subscription counts from its own start: it skips 7, although the earlier ones have long
    // passed their counts.
    Cancellable lateDropping = subject.publisher().dropFirst().sink([&](int value) { late.push_back(value); });
    subject.send(7);
    subject.send(8);
    EXPECT_EQ(late, (std::vector<int>{8}));
}

TEST(Publisher, PairsGiveThePreviousAndTheCurrentValue)
{
    CurrentValueSubject<int> subject(1);
    using Pair = std::pair<std::optional<int>, std::optional<int>>;
    std::vector<Pair> received;
    Cancellable subscription = subject.publisher().pairs().sink([&](const Pair& pair) { received.push_back(pair); });
    subject.send(2);
    subject.send(3);
    // The value delivered on subscribing has no predecessor, so its pair starts with nullopt.
    EXPECT_EQ(received, (std::vector<Pair>{{std::nullopt, 1}, {1, 2}, {2, 3}}));
}

TEST(Publisher, ScanAccumulatesFromTheInitialValue)
{
    PassthroughSubject<int> subject;
    std::vector<QString> received;
    Cancellable subscription =
        subject.publisher()
            .scan(QStringLiteral(">"), [](const QString& sum, int value) { return sum + QString::number(value); })
            .sink([&](const QString& value) { received.push_back(value); });
    subject.send(1);
    subject.send(2);
    // The initial ">" is not delivered by itself. Each value is added to the sum so far, and the
    // result goes out.
    EXPECT_EQ(received, (std::vector<QString>{QStringLiteral(">1"), QStringLiteral(">12")}));
}

TEST(Publisher, ShareSubscribesToTheSourceOnceForAllItsSubscribers)
{
    PassthroughSubject<int> subject;
    int upstreamSubscriptions = 0;
    int transforms = 0;
    // A source that counts how often it is subscribed to and how often its map runs, which shows
    // whether the work is shared.
    const Publisher<int> counted([&](Publisher<int>::Receiver receiver) {
        ++upstreamSubscriptions;
        return subject.publisher().map([&](int value) { ++transforms; return value * 10; }).sink(std::move(receiver));
    });
    std::vector<int> first;
    std::vector<int> second;
    Cancellable firstSubscription;
    Cancellable secondSubscription;
    {
        const Publisher<int> shared = share(counted);
        firstSubscription = shared.sink([&](int value) { first.push_back(value); });
        subject.send(1);
        // Joins after 10 was delivered and gets no replay of it, so its list starts with 20.
        secondSubscription = shared.sink([&](int value) { second.push_back(value); });
    }
    // The subscriptions outlive the shared publisher.
    subject.send(2);
    EXPECT_EQ(upstreamSubscriptions, 1);
    // One run for each value sent. With a source subscription for each receiver, the value 2 would
    // be mapped twice and the count would be 3.
    EXPECT_EQ(transforms, 2);
    EXPECT_EQ(first, (std::vector<int>{10, 20}));
    EXPECT_EQ(second, (std::vector<int>{20}));

    firstSubscription.cancel();
    // The source stays subscribed while one receiver is left, and is released when the last one
    // cancels.
    EXPECT_EQ(subject.subscriberCount(), 1u);
    secondSubscription.cancel();
    EXPECT_EQ(subject.subscriberCount(), 0u);
}
