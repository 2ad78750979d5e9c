#include "app/library/ocr/ProcessQueue.h"

#include "Platform/testing/AfterTheStatics.h"
#include "Platform/testing/ChildTest.h"

#include <gtest/gtest.h>

using namespace orvel;

// Run by the test below in a process of its own. A recognition hands its text
// to the index's queue after the program's end destroyed the static objects
// made after a point, as one that ends while the program exits does: nothing
// waits for the index's queues.
TEST(ProcessQueueTest, DISABLED_AskedForAfterTheProgramsStaticsEndedChild)
{
    const QString indexLabel = QStringLiteral("com.orvel.TestIndexQueue");
    // Before the first queue is made.
    orvel::testing::runAfterTheProgramsStaticsEnded(
        [indexLabel] { processQueue(indexLabel, QueuePriority::background).async([] {}); });
    processQueue(indexLabel, QueuePriority::background);
}

TEST(ProcessQueueTest, TheQueuesAreFoundAfterTheProgramsStaticsEnded)
{
    const orvel::testing::ChildTest child = orvel::testing::ChildTest::run(
        QStringLiteral("ProcessQueueTest.DISABLED_AskedForAfterTheProgramsStaticsEndedChild"),
        QProcessEnvironment::systemEnvironment());

    EXPECT_TRUE(child.passed) << child.output.toStdString();
}
