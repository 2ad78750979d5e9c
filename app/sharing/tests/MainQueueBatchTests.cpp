/*
 * Checks the order and the thread in which batched work runs on the main queue. Both tests add
 * work first and process events afterwards, recording each piece in a Runs object, whose mutex
 * keeps the record sound even if a piece ran on a wrong thread.
 */
#include "app/sharing/MainQueueBatch.h"

#include "Platform/dispatch/MainQueue.h"
#include "Platform/testing/EventLoop.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace orvel {
namespace {

using namespace std::chrono_literals;

// What ran, in order, and whether all of it ran on the main thread.
struct Runs {
    void add(const QString& name)
    {
        std::lock_guard lock(mutex);
        names.append(name);
        allOnMain = allOnMain && MainQueue::isMainThread();
    }
    QStringList taken() const
    {
        std::lock_guard lock(mutex);
        return names;
    }

    mutable std::mutex mutex;
    QStringList names;
    bool allOnMain = true;
};

TEST(MainQueueBatchTest, WorkAddedWhileATurnWaitsJoinsItInOrder)
{
    MainQueueBatch batch;
    Runs runs;
    batch.add([&] { runs.add(QStringLiteral("first")); });
    MainQueue::async([&] { runs.add(QStringLiteral("posted between")); });
    batch.add([&] { runs.add(QStringLiteral("second")); });
    batch.add([&] {
        runs.add(QStringLiteral("third"));
        // Added while the turn runs: it goes to a later one.
        batch.add([&] { runs.add(QStringLiteral("added by the third")); });
        // Posted after the nested add, so it must come last: this shows that the nested piece took
        // its place in the queue when it was added.
        MainQueue::async([&] { runs.add(QStringLiteral("posted by the third")); });
    });
    EXPECT_TRUE(runs.taken().isEmpty()) << "nothing runs before a turn of the main queue, even added on the main thread";

    ASSERT_TRUE(testing::processEventsUntil([&] { return runs.taken().size() == 6; }, 10s));
    // The second and third pieces come before the one posted between, although they were added
    // after it, because they join the turn requested by the first.
    EXPECT_EQ(runs.taken(), (QStringList{"first", "second", "third", "posted between", "added by the third", "posted by the third"}));
}

TEST(MainQueueBatchTest, WorkFromManyThreadsRunsOnTheMainThreadInEachThreadsOrder)
{
    constexpr int threadCount = 4;
    constexpr int piecesEach = 50;
    MainQueueBatch batch;
    Runs runs;
    std::vector<std::thread> threads;
    for (int thread = 0; thread < threadCount; ++thread) {
        threads.emplace_back([&, thread] {
            // The thread and piece numbers are captured by value, since both loop variables change
            // before the work runs.
            for (int piece = 0; piece < piecesEach; ++piece)
                batch.add([&runs, thread, piece] { runs.add(QStringLiteral("%1 %2").arg(thread).arg(piece)); });
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    ASSERT_TRUE(testing::processEventsUntil([&] { return runs.taken().size() == threadCount * piecesEach; }, 10s));
    EXPECT_TRUE(runs.allOnMain);
    std::vector<int> next(threadCount, 0);
    for (const QString& name : runs.taken()) {
        const int thread = name.section(QLatin1Char(' '), 0, 0).toInt();
        // Each thread's pieces must arrive as 0, 1, 2 up to 49; a gap, a repeat or a swap fails.
        // How the threads interleave is left open: "0 0", "1 0", "0 1" passes.
        EXPECT_EQ(name.section(QLatin1Char(' '), 1).toInt(), next[thread]++) << name.toStdString();
    }
}

} // namespace
} // namespace orvel
