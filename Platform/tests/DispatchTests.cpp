/*
 * Tests queues, operations, thread priorities and work left running at exit, on real threads and
 * processes. Promises hold work at known points, and a closing sync, join or wait for all
 * operations comes before plain variables written on another thread are read. Work for the main
 * thread runs only when the test turns the event loop itself. What happens at exit is seen from
 * outside: a disabled test runs in a child process, takes its orders from environment variables
 * and leaves marker files for its partner to look for.
 */
#include "Platform/dispatch/MainQueue.h"
#include "Platform/dispatch/OperationQueue.h"
#include "Platform/dispatch/SerialQueue.h"
#include "Platform/dispatch/ThreadPriority.h"
#include "Platform/dispatch/UnawaitedWork.h"
#include "Platform/testing/ChildTest.h"
#include "Platform/testing/EventLoop.h"
#include "Platform/testing/ThreadPriorities.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <linux/ioprio.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <numeric>
#include <set>
#include <future>
#include <thread>
#include <utility>
#include <vector>

using namespace orvel;

TEST(SerialQueue, RunsWorkInOrderOnOneThreadOtherThanTheCaller)
{
    SerialQueue queue(QStringLiteral("com.orvel.TestQueue"));
    std::vector<int> order;
    std::set<std::thread::id> threads;
    for (int i = 0; i < 100; ++i) {
        queue.async([&, i] {
            order.push_back(i);
            threads.insert(std::this_thread::get_id());
        });
    }
    // An empty item behind the hundred others: once it returns they have all run, and the unlocked
    // vector and set can be read here.
    queue.sync([] {});
    std::vector<int> expected(100);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(order, expected);
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_NE(*threads.begin(), std::this_thread::get_id());
}

TEST(SerialQueue, SyncReturnsTheValueAndRunsInlineOnItsOwnQueue)
{
    SerialQueue queue(QStringLiteral("com.orvel.TestQueue"));
    EXPECT_EQ(queue.sync([] { return 42; }), 42);
    // A sync call from the queue's own work must not wait for itself.
    const QString label = queue.sync([&] { return queue.sync([] { return SerialQueue::currentLabel(); }); });
    EXPECT_EQ(label, QStringLiteral("com.orvel.TestQueue"));
    EXPECT_TRUE(SerialQueue::currentLabel().isEmpty());
    EXPECT_FALSE(queue.isCurrent());
}

TEST(SerialQueue, DestructionRunsWhatIsStillQueued)
{
    // Declared outside the block so that it outlives the queue, whose destructor still runs work
    // that counts here.
    std::atomic<int> ran = 0;
    {
        SerialQueue queue(QStringLiteral("com.orvel.TestQueue"));
        for (int i = 0; i < 10; ++i)
            queue.async([&] {
                // Ten items of 2 ms take at least 20 ms, far longer than queueing them, so the
                // destructor meets work that has not begun.
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                ++ran;
            });
    }
    EXPECT_EQ(ran, 10);
}

namespace {

QString threadName(pid_t thread)
{
    // The kernel's own record of the name, which ends in a line break, hence the trimming. For a
    // thread that has ended the file is missing and the name comes back empty.
    QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(thread));
    return comm.open(QIODevice::ReadOnly) ? QString::fromUtf8(comm.readAll()).trimmed() : QString();
}

bool threadRuns(pid_t thread)
{
    return QFile::exists(QStringLiteral("/proc/self/task/%1").arg(thread));
}

bool waitForThreadToEnd(pid_t thread)
{
    const auto givenUpAt = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (threadRuns(thread) && std::chrono::steady_clock::now() < givenUpAt)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Asks once more instead of reporting the timeout, so a thread that ends right at the deadline
    // still counts as ended.
    return !threadRuns(thread);
}

} // namespace

TEST(SerialQueue, AnIdleThreadEndsOnlyWhereAskedAndTheNextWorkRunsOnANewOneSetUpTheSameWay)
{
    std::vector<pid_t> setUpThreads;
    SerialQueue ending(QStringLiteral("com.orvel.EndingQueue"),
                       SerialQueue::EndingIdleThread{.idleFor = std::chrono::milliseconds(50),
                                                     .setUp = [&] { setUpThreads.push_back(gettid()); }});
    // Work that leaves state on its thread needs it kept however long it idles.
    SerialQueue kept(QStringLiteral("com.orvel.KeptQueue"));
    // This id is compared again at the end, after the thread has idled for at least as long as the
    // other queue's took to go away.
    const pid_t keptThread = kept.sync([] { return gettid(); });

    const pid_t first = ending.sync([] { return gettid(); });
    // Linux keeps at most 15 characters of a thread's name, too few for the whole label; the part
    // after its last dot is what is expected.
    EXPECT_EQ(threadName(first), QStringLiteral("EndingQueue"));
    // Without this wait the next item could still reach the first thread, and no second one would
    // be started.
    EXPECT_TRUE(waitForThreadToEnd(first)) << "the idle thread still runs";

    const auto [second, label] = ending.sync([] { return std::pair(gettid(), SerialQueue::currentLabel()); });
    EXPECT_NE(second, first);
    EXPECT_EQ(label, QStringLiteral("com.orvel.EndingQueue"));
    // Both ids, once each and in this order: the set-up runs for every new thread, not for every
    // item, and not for the first thread alone.
    EXPECT_EQ(setUpThreads, (std::vector<pid_t>{first, second}));
    EXPECT_EQ(kept.sync([] { return gettid(); }), keptThread);
    EXPECT_EQ(threadName(keptThread), QStringLiteral("KeptQueue"));
}

// Work given while the thread gives up waiting, and queues destroyed then,
// with idle times as short as the gaps between the items.
TEST(SerialQueue, WorkGivenOrAQueueDestroyedAsItsThreadEndsIsNeitherLostNorReordered)
{
    const SerialQueue::EndingIdleThread briefly{.idleFor = std::chrono::milliseconds(1)};
    SerialQueue queue(QStringLiteral("com.orvel.TestQueue"), briefly);
    std::vector<int> order;
    for (int i = 0; i < 300; ++i) {
        queue.async([&order, i] { order.push_back(i); });
        // The pauses go round 0, 400, 800, 1200 and 1600 microseconds, on both sides of the 1 ms
        // idle time, so that items arrive before, around and after the moment the thread gives up.
        std::this_thread::sleep_for(std::chrono::microseconds(400 * (i % 5)));
    }
    queue.sync([] {});
    std::vector<int> expected(300);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(order, expected);

    std::atomic<int> ran = 0;
    for (int i = 0; i < 200; ++i) {
        SerialQueue shortLived(QStringLiteral("com.orvel.TestQueue"), briefly);
        shortLived.async([&] { ++ran; });
        // Pauses from 0 to 1900 microseconds, in steps of 100, spread the destruction at the end
        // of each round over the time before, during and after the thread's end.
        std::this_thread::sleep_for(std::chrono::microseconds(100 * (i % 20)));
    }
    EXPECT_EQ(ran, 200);
}

// A thread of the text index, at background priority, gives work to a queue
// whose idle thread has ended and to a queue given its first work: both run
// it, and all their work after it, at the program's priority.
TEST(SerialQueue, AThreadStartedForABackgroundThreadsWorkRunsAtTheProgramsPriority)
{
    SerialQueue ending(QStringLiteral("com.orvel.EndingQueue"),
                       SerialQueue::EndingIdleThread{.idleFor = std::chrono::milliseconds(50)});
    const pid_t first = ending.sync([] { return gettid(); });
    // The first thread was started from this one at normal priority. If it still lived it would
    // take the work below, and the test would show nothing about a newly started thread.
    ASSERT_TRUE(waitForThreadToEnd(first));
    SerialQueue unused(QStringLiteral("com.orvel.UnusedQueue"));

    std::thread background([&] {
        // On Linux a new thread takes over the nice value of the thread that creates it, so a
        // queue thread started from here would be slowed for good unless the queue sees to it.
        lowerCurrentThreadToBackgroundPriority();
        ASSERT_TRUE(isCurrentThreadAtBackgroundPriority());
        for (SerialQueue* queue : {&ending, &unused}) {
            EXPECT_FALSE(queue->sync([] { return isCurrentThreadAtBackgroundPriority(); }))
                << queue->label().toStdString();
        }
    });
    background.join();
}

// Run by the test below in a process of its own, whose exit destroys the
// application object: the queue outlives it, as a queue in a static does.
TEST(SerialQueue, DISABLED_EndsWithTheApplicationChild)
{
    const QString folder = qEnvironmentVariable("ORVEL_QUEUE_MARKS");
    const auto mark = [folder](const QString& name) { QFile(folder + QLatin1Char('/') + name).open(QIODevice::WriteOnly); };
    // Never deleted, so no destructor of the queue ends its thread; only the tie to the
    // application made in the next line does.
    static SerialQueue* queue = new SerialQueue(QStringLiteral("com.orvel.TestQueue"));
    queue->endWithTheApplication();
    std::promise<void> begun;
    // The marking function is captured by value because this work goes on after the test body has
    // returned.
    queue->async([&begun, mark] {
        begun.set_value();
        // Long enough for the test to return and the application to be destroyed meanwhile. The
        // mark is written only after the sleep, so it exists only if the exit waited.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        mark(QStringLiteral("running"));
    });
    queue->async([mark] { mark(QStringLiteral("waiting")); });
    // Makes sure the first item is running before the exit begins; otherwise it might be dropped
    // like the second, and its mark would be missing.
    begun.get_future().wait();
}

TEST(SerialQueue, EndingWithTheApplicationWaitsForTheRunningWorkAndDropsTheRest)
{
    QTemporaryDir marks;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ORVEL_QUEUE_MARKS"), marks.path());

    // The DISABLED_ prefix keeps the child test out of an ordinary run, so it has to be asked for
    // by its full name.
    const orvel::testing::ChildTest child =
        orvel::testing::ChildTest::run(QStringLiteral("SerialQueue.DISABLED_EndsWithTheApplicationChild"), environment);

    // Stops here on failure, as a missing mark says nothing about a child that did not get
    // through.
    ASSERT_TRUE(child.passed) << child.output.toStdString();
    EXPECT_TRUE(QFile::exists(marks.filePath(QStringLiteral("running")))) << "the running work ends before the application";
    EXPECT_FALSE(QFile::exists(marks.filePath(QStringLiteral("waiting")))) << "work not begun does not run without Qt";
}

namespace {

// Writes its mark when the exit destroys it, as the static objects of a
// library do.
struct StaticObjectOfALibrary {
    ~StaticObjectOfALibrary()
    {
        // The empty file is the whole message. Its path comes from the environment, as nothing can
        // be handed to a static object's destructor.
        if (FILE* mark = std::fopen(qPrintable(qEnvironmentVariable("ORVEL_EXIT_MARK")), "w"))
            std::fclose(mark);
    }
};

} // namespace

// Run by the test below in a process of its own, which exits after it: with
// work left running, or with all of it ended, and failing or not.
TEST(UnawaitedWork, DISABLED_ExitChild)
{
    // A static in a function is registered for destruction when control passes its declaration, so
    // it stands before anything that may leave work running.
    static StaticObjectOfALibrary library;
    { const UnawaitedWork ended; }
    if (qEnvironmentVariable("ORVEL_EXIT_WORK") == QLatin1String("running")) {
        std::promise<void> begun;
        std::thread([&begun] {
            // Lives as long as the work it stands for. The loop below never ends, so it is still
            // there when the process exits.
            const UnawaitedWork work;
            begun.set_value();
            // A reading starved for good, inside the library.
            for (;;)
                pause();
        }).detach();
        // The promise is set after the work object is made, so from here on the exit is certain to
        // find work running.
        begun.get_future().wait();
    }
    if (qEnvironmentVariable("ORVEL_EXIT_FAILS") == QLatin1String("yes"))
        ADD_FAILURE() << "this run fails on purpose";
}

// The first two fields are handed to the child through its environment; the last two are what its
// exit must show.
struct ExitCase {
    const char* work;
    const char* fails;
    int exitCode;
    bool staticObjectsDestroyed;
};

class UnawaitedWorkExit : public ::testing::TestWithParam<ExitCase> {};

TEST_P(UnawaitedWorkExit, AnExitUnderRunningWorkKeepsTheStatusAndDestroysNothingUnderIt)
{
    const ExitCase& exit = GetParam();
    // A new folder for each case, so a mark left by one cannot be taken for another's.
    QTemporaryDir folder;
    const QString mark = folder.filePath(QStringLiteral("destroyed"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ORVEL_EXIT_MARK"), mark);
    environment.insert(QStringLiteral("ORVEL_EXIT_WORK"), QString::fromLatin1(exit.work));
    environment.insert(QStringLiteral("ORVEL_EXIT_FAILS"), QString::fromLatin1(exit.fails));

    const orvel::testing::ChildTest child =
        orvel::testing::ChildTest::run(QStringLiteral("UnawaitedWork.DISABLED_ExitChild"), environment);

    // GoogleTest's main returns 0 when all tests pass and 1 when one fails; the status must come
    // through even when the exit leaves running work behind.
    EXPECT_EQ(child.exitCode, exit.exitCode) << child.output.toStdString();
    // What the child printed last went out.
    EXPECT_TRUE(child.output.contains(QStringLiteral("1 test from 1 test suite ran."))) << child.output.toStdString();
    EXPECT_EQ(QFile::exists(mark), exit.staticObjectsDestroyed);
}

// Ended work allows the ordinary exit, which destroys the static object and leaves its mark.
// Running work must suppress that, once with status 0 and once with 1, so a fixed status could not
// satisfy both.
INSTANTIATE_TEST_SUITE_P(Cases, UnawaitedWorkExit,
                         ::testing::Values(ExitCase{"ended", "no", 0, true}, ExitCase{"running", "no", 0, false},
                                           ExitCase{"running", "yes", 1, false}));

namespace {

// Records how many operations run at once.
struct ConcurrencyProbe {
    std::atomic<int> running = 0;
    std::atomic<int> highest = 0;

    // The returned function points back at this probe, which has to outlive every operation made
    // from it.
    std::function<void()> work()
    {
        return [this] {
            const int now = ++running;
            int seen = highest;
            // Raises the maximum without a lock. A failed exchange loads the current value into
            // seen and the loop asks again: with 2 and 3 arriving over a highest of 1, if 3 is
            // stored first, the thread with 2 reads 3 and stops, and 3 stays.
            while (now > seen && !highest.compare_exchange_weak(seen, now)) {}
            // Makes operations overlap. If each ended at once, the next might start only
            // afterwards, and the count would stay below the limit.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            --running;
        };
    }
};

// An operation that the test ends by hand. Its main only reports the start and returns; being
// asynchronous, it goes on executing until finish is called, which is made public here for that
// purpose.
class ManualOperation : public Operation {
public:
    std::promise<void> started;
    using Operation::finish;

protected:
    void main() override { started.set_value(); }
    bool isAsynchronous() const override { return true; }
};

} // namespace

class OperationQueueLimit : public ::testing::TestWithParam<int> {};

TEST_P(OperationQueueLimit, NeverRunsMoreOperationsAtOnceThanItsLimit)
{
    const int limit = GetParam();
    OperationQueue queue(limit);
    ConcurrencyProbe probe;
    for (int i = 0; i < 12; ++i)
        queue.addOperation(probe.work());
    // The probe is declared after the queue and thus destroyed before it, so no operation may
    // still be using it past this point.
    queue.waitUntilAllOperationsAreFinished();
    // Equality checks both sides: more would break the limit, and fewer would mean the queue
    // leaves places unused although twelve operations wait.
    EXPECT_EQ(probe.highest, limit);
    EXPECT_EQ(queue.operationCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Limits, OperationQueueLimit, ::testing::Values(1, 3));

TEST(OperationQueue, AnOperationCancelledBeforeItStartsFinishesWithoutRunning)
{
    OperationQueue queue(1);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // Takes the only place and keeps it until the promise is set, so the operation added next
    // cannot start before it is cancelled.
    queue.addOperation([released] { released.wait(); });

    std::atomic<bool> ran = false;
    std::atomic<bool> completed = false;
    auto waiting = std::make_shared<BlockOperation>([&] { ran = true; });
    waiting->setCompletion([&] { completed = true; });
    queue.addOperation(waiting);
    // Has to come before the release; the other way round, the operation might already be running
    // when it is cancelled.
    waiting->cancel();
    release.set_value();
    queue.waitUntilAllOperationsAreFinished();

    EXPECT_FALSE(ran);
    // The completion runs for a cancelled operation too, so whoever waits for it is not left
    // hanging.
    EXPECT_TRUE(completed);
    EXPECT_TRUE(waiting->isFinished());
    EXPECT_TRUE(waiting->isCancelled());
}

TEST(OperationQueue, AnAsynchronousOperationHoldsItsPlaceUntilItFinishes)
{
    OperationQueue queue(1);
    auto first = std::make_shared<ManualOperation>();
    std::atomic<bool> secondRan = false;
    queue.addOperation(first);
    queue.addOperation([&] { secondRan = true; });

    first->started.get_future().wait();
    // Gives the second operation time to start wrongly; checked at once, it might not have run
    // merely for lack of time.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(first->isExecuting());
    EXPECT_FALSE(secondRan);
    // The executing operation counts as well as the waiting one.
    EXPECT_EQ(queue.operationCount(), 2);

    first->finish();
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(secondRan);
    EXPECT_TRUE(first->isFinished());
}

TEST(OperationQueue, ASuspendedQueueLetsTheRunningOperationFinishAndStartsTheRestOnResume)
{
    OperationQueue queue(1);
    auto running = std::make_shared<ManualOperation>();
    std::atomic<int> laterRuns = 0;
    queue.addOperation(running);
    // Suspending before the operation has begun would hold it back as well, and there would be no
    // running one to let finish.
    running->started.get_future().wait();
    queue.setSuspended(true);
    queue.addOperation([&] { ++laterRuns; });
    queue.addOperation([&] { ++laterRuns; });

    running->finish();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(queue.isSuspended());
    EXPECT_EQ(laterRuns, 0);
    // The finished operation has left the count; the two held back remain in it.
    EXPECT_EQ(queue.operationCount(), 2);

    queue.setSuspended(false);
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(laterRuns, 2);
}

TEST(MainQueue, AsyncAlwaysRunsOnALaterTurnOfTheMainThread)
{
    bool ran = false;
    MainQueue::async([&] { ran = true; });
    // No event loop has turned since the call, so this shows that the work is not run inline even
    // when asked for from the main thread.
    EXPECT_FALSE(ran);
    EXPECT_TRUE(orvel::testing::processEventsUntil([&] { return ran; }));

    std::atomic<bool> onMain = false;
    std::thread worker([&] { MainQueue::async([&] { onMain = MainQueue::isMainThread(); }); });
    worker.join();
    EXPECT_TRUE(orvel::testing::processEventsUntil([&] { return onMain.load(); }));
}

TEST(MainQueue, RunOnMainRunsAtOnceOnlyOnTheMainThread)
{
    bool ranInline = false;
    MainQueue::runOnMain([&] { ranInline = true; });
    EXPECT_TRUE(ranInline);

    std::atomic<bool> ran = false;
    std::thread worker([&] { MainQueue::runOnMain([&] { ran = MainQueue::isMainThread(); }); });
    worker.join();
    // The worker is done, yet the main thread has not turned its event loop, so the work can only
    // have been posted. Had it run inline on the worker, the next check would fail, as it would
    // have stored false.
    EXPECT_FALSE(ran);
    EXPECT_TRUE(orvel::testing::processEventsUntil([&] { return ran.load(); }));
}

TEST(MainQueue, AsyncAfterWaitsForTheDelay)
{
    QElapsedTimer clock;
    clock.start();
    // Below zero means not yet run; 0 would not do, being a time the clock can report.
    qint64 ranAfter = -1;
    MainQueue::asyncAfter(std::chrono::milliseconds(100), [&] { ranAfter = clock.elapsed(); });
    EXPECT_TRUE(orvel::testing::processEventsUntil([&] { return ranAfter >= 0; }));
    EXPECT_GE(ranAfter, 100);
}

TEST(ThreadPriority, LoweringReachesTheCallingThreadAloneForProcessorAndDisk)
{
    using orvel::testing::threadPriority;
    const orvel::testing::ThreadPriority before = threadPriority(orvel::testing::currentThreadId());
    std::atomic<pid_t> loweredId = 0;
    bool sawItselfLowered = false;
    std::promise<void> checked;
    // The worker waits on this future so that it stays alive while the main thread looks up its
    // priorities by id.
    std::thread worker([&, done = checked.get_future()]() mutable {
        lowerCurrentThreadToBackgroundPriority();
        sawItselfLowered = isCurrentThreadAtBackgroundPriority();
        // Stored last: a non-zero id tells the main thread that the lowering is done.
        loweredId = orvel::testing::currentThreadId();
        done.wait();
    });
    EXPECT_TRUE(orvel::testing::processEventsUntil([&] { return loweredId != 0; }));
    EXPECT_EQ(threadPriority(loweredId).policy, SCHED_OTHER);
    // 19 is the weakest nice value Linux has.
    EXPECT_EQ(threadPriority(loweredId).nice, 19);
    EXPECT_EQ(threadPriority(loweredId).ioClass, IOPRIO_CLASS_IDLE);
    checked.set_value();
    worker.join();
    EXPECT_TRUE(sawItselfLowered);

    const orvel::testing::ThreadPriority after = threadPriority(orvel::testing::currentThreadId());
    EXPECT_EQ(after.policy, SCHED_OTHER);
    // Compared with the value from before, not with a fixed class, because the test's own thread
    // may have been started with any.
    EXPECT_EQ(after.ioClass, before.ioClass);
    EXPECT_FALSE(isCurrentThreadAtBackgroundPriority());
}
