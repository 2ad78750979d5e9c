#include "app/library/ocr/ProcessQueue.h"

#include "Platform/testing/ChildTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <future>

using namespace orvel;

namespace {

// What the child's exit and its queue's work hand each other. Never
// destroyed: the exit itself looks at it.
struct ExitMeeting {
    std::promise<void> staticsEnded;
    std::promise<void> workDone;
};
ExitMeeting* exitMeeting = nullptr;

} // namespace

// Run by the test below in a process of its own. A reading's queue hands its
// text to the index's queue after the exit destroyed the static objects made
// after a point, as a recognition that ends while the program exits does:
// nothing waits for the index's queues.
TEST(ProcessQueueTest, DISABLED_AskedForAfterTheProgramsStaticsEndedChild)
{
    exitMeeting = new ExitMeeting;
    // Registered before the first queue is made, so it runs after whatever
    // the exit destroys of what was made later.
    std::atexit([] {
        exitMeeting->staticsEnded.set_value();
        exitMeeting->workDone.get_future().wait();
    });
    const QString indexLabel = QStringLiteral("com.orvel.TestIndexQueue");
    processQueue(indexLabel, QueuePriority::background);
    processQueue(QStringLiteral("com.orvel.TestReadingQueue")).async([indexLabel] {
        exitMeeting->staticsEnded.get_future().wait();
        processQueue(indexLabel, QueuePriority::background).async([] {});
        exitMeeting->workDone.set_value();
    });
}

TEST(ProcessQueueTest, TheQueuesAreFoundAfterTheProgramsStaticsEnded)
{
    const orvel::testing::ChildTest child = orvel::testing::ChildTest::run(
        QStringLiteral("ProcessQueueTest.DISABLED_AskedForAfterTheProgramsStaticsEndedChild"),
        QProcessEnvironment::systemEnvironment());

    EXPECT_TRUE(child.passed) << child.output.toStdString();
}
