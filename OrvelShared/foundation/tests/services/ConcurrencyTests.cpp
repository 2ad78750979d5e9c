/*
 * Runs the three shared-value holders under load from several threads, with closures handed to one
 * helper that starts and joins the threads. Each closure works on locals of its test, and the
 * totals are checked once the helper has returned.
 */
#include "OrvelShared/foundation/concurrency/Atomic.h"
#include "OrvelShared/foundation/concurrency/AtomicVariable.h"
#include "OrvelShared/foundation/concurrency/SpinLock.h"

#include "Platform/dispatch/SerialQueue.h"

#include <gtest/gtest.h>

#include <QSet>

#include <functional>
#include <thread>
#include <vector>

using namespace orvel;

namespace {

// Joins before returning, so work may capture the caller's locals by reference and the caller may
// read them afterwards without a lock.
void runOnThreads(int threadCount, const std::function<void(int)>& work)
{
    std::vector<std::thread> threads;
    for (int index = 0; index < threadCount; ++index)
        threads.emplace_back(work, index);
    for (std::thread& thread : threads)
        thread.join();
}

} // namespace

TEST(AtomicTest, ConcurrentMutationsLoseNoElement)
{
    Atomic<QSet<int>> states({}, QStringLiteral("com.orvel.statesSetQueue"));
    runOnThreads(8, [&states](int thread) {
        // The ranges stay apart because 500 is below 1000: thread 7 inserts 7000 to 7499. A total
        // under 4000 therefore means a lost insert, not a duplicate.
        for (int item = 0; item < 500; ++item)
            states.mutate([&](QSet<int>& set) { set.insert(thread * 1000 + item); });
    });
    EXPECT_EQ(states.get().size(), 8 * 500);
}

TEST(AtomicTest, EveryAccessRunsOnTheHoldersOwnQueue)
{
    Atomic<int> progress(1, QStringLiteral("com.orvel.progressSetQueue"));
    // Read right after mutate returns, so the closure must have run by then.
    QString labelSeenByMutation;
    progress.mutate([&](int& value) {
        labelSeenByMutation = SerialQueue::currentLabel();
        value += 41;
    });
    EXPECT_EQ(labelSeenByMutation, QStringLiteral("com.orvel.progressSetQueue"));
    EXPECT_EQ(progress.get(), 42);
    progress.set(7);
    EXPECT_EQ(progress.get(), 7);
    EXPECT_TRUE(SerialQueue::currentLabel().isEmpty());
}

TEST(AtomicVariableTest, ReadersSeeOnlyWholeValuesWhileWritersReplaceThem)
{
    // Equal lengths with no letter in common: a mixture of the two matches neither.
    const QString first(4096, QLatin1Char('a'));
    const QString second(4096, QLatin1Char('b'));
    AtomicVariable<QString> value(first);
    std::atomic<int> tornReads = 0;
    runOnThreads(6, [&](int thread) {
        for (int round = 0; round < 2000; ++round) {
            if (thread % 2 == 0) {
                value.set(round % 2 ? first : second);
            } else {
                const QString read = value.get();
                if (read != first && read != second)
                    ++tornReads;
            }
        }
    });
    EXPECT_EQ(tornReads, 0);
}

TEST(SpinLockTest, GuardsACounterAcrossThreads)
{
    SpinLock lock;
    long counter = 0;
    runOnThreads(8, [&](int) {
        for (int step = 0; step < 10000; ++step) {
            std::lock_guard guard(lock);
            ++counter;
        }
    });
    EXPECT_EQ(counter, 8 * 10000);
}
