/*
 * Exercises CaptureListQueue, which makes lists on another thread and hands them over on the main
 * one. A test passes make() a function that produces a list and a receiver that writes into a
 * Received record, then runs the event loop, without which nothing would be handed over. The tests
 * cover the thread of either step, a burst of requests, and a queue destroyed with a request
 * outstanding.
 */
#include "app/menubar/CaptureListQueue.h"

#include "Platform/dispatch/MainQueue.h"
#include "Platform/testing/EventLoop.h"


#include <gtest/gtest.h>

#include <atomic>
#include <future>

namespace orvel {
namespace {

using testing::processEventsUntil;

QUrl capture(int number)
{
    return QUrl::fromLocalFile(QStringLiteral("/library/Capture %1.png").arg(number));
}

// The lists handed over, and on which thread.
struct Received {
    QList<QList<QUrl>> lists;
    // Stays true once a hand-over ran off the main thread, so one check at the end covers the
    // earlier ones.
    bool offMain = false;

    // The function writes through a pointer to this record, so the record must stay in place while
    // it may be called.
    CaptureListQueue::Receiver receiver()
    {
        return [this](const QList<QUrl>& list) {
            offMain = offMain || !MainQueue::isMainThread();
            lists.append(list);
        };
    }
};

TEST(CaptureListQueueTest, ListsAreMadeOffTheMainThreadAndHandedOverOnIt)
{
    CaptureListQueue queue(QStringLiteral("test"));
    Received received;
    // Atomic because another thread writes it; it starts as true so that a maker that never stored
    // its answer fails the check.
    std::atomic_bool madeOnMain = true;
    queue.make(
        [&] {
            madeOnMain = MainQueue::isMainThread();
            return QList<QUrl>{capture(1)};
        },
        received.receiver());
    ASSERT_TRUE(processEventsUntil([&] { return received.lists.size() == 1; }));
    EXPECT_FALSE(madeOnMain);
    EXPECT_FALSE(received.offMain);

    // A list asked for after the last one arrived arrives as well.
    queue.make([] { return QList<QUrl>{capture(2)}; }, received.receiver());
    ASSERT_TRUE(processEventsUntil([&] { return received.lists.size() == 2; }));
    EXPECT_EQ(received.lists, (QList<QList<QUrl>>{{capture(1)}, {capture(2)}}));
}

TEST(CaptureListQueueTest, OnlyTheLatestOfABurstArrivesAndListsWaitingBehindABusyOneAreNotMade)
{
    CaptureListQueue queue(QStringLiteral("test"));
    Received received;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic_bool firstStarted = false;
    std::atomic_int made = 0;
    queue.make(
        [&] {
            firstStarted = true;
            released.wait();
            ++made;
            return QList<QUrl>{capture(1)};
        },
        received.receiver());
    // The first maker must be running before more are asked for, or it could be superseded while
    // still waiting and made would end at 1.
    ASSERT_TRUE(processEventsUntil([&] { return firstStarted.load(); }));
    for (int number = 2; number <= 4; ++number) {
        queue.make(
            [&made, number] {
                ++made;
                return QList<QUrl>{capture(number)};
            },
            received.receiver());
    }
    release.set_value();

    ASSERT_TRUE(processEventsUntil([&] { return !received.lists.isEmpty(); }));
    // Gives a surplus list time to turn up. List 1 was running and is dropped, 2 and 3 are never
    // made, 4 arrives: two made, one received.
    testing::processEventsFor(std::chrono::milliseconds(50));
    EXPECT_EQ(received.lists, QList<QList<QUrl>>{{capture(4)}});
    EXPECT_EQ(made, 2) << "the busy list and the latest; those between were never made";
}

TEST(CaptureListQueueTest, NothingArrivesOnceTheQueueIsGone)
{
    // Declared outside the block, so both outlive the queue and a maker that is still running.
    Received received;
    std::atomic_bool made = false;
    {
        CaptureListQueue queue(QStringLiteral("test"));
        queue.make(
            [&] {
                made = true;
                return QList<QUrl>{capture(1)};
            },
            received.receiver());
    }
    testing::processEventsFor(std::chrono::milliseconds(50));
    EXPECT_TRUE(received.lists.isEmpty()) << (made ? "made, then dropped" : "never made");
}

} // namespace
} // namespace orvel
