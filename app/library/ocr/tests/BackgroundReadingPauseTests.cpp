#include "app/library/ocr/BackgroundReadingPause.h"

#include "Platform/testing/AfterTheStatics.h"
#include "Platform/testing/ChildTest.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace orvel;

// Run by the test below in a process of its own. A text engine's worker
// started and ended after the program's end destroyed the static objects
// made after a point, as a reading the index's queues still run while the
// program exits does: its workers join the pause and leave it.
TEST(BackgroundReadingPauseTest, DISABLED_WorkersJoinAndLeaveAfterTheProgramsStaticsEndedChild)
{
    // No worker is ever held here: the process's own number stands for one.
    const pid_t worker = getpid();
    // Before the pause is first used.
    orvel::testing::runAfterTheProgramsStaticsEnded([worker] {
        BackgroundReadingPause::shared().add(worker);
        BackgroundReadingPause::shared().remove(worker);
    });
    BackgroundReadingPause::shared().add(worker);
    BackgroundReadingPause::shared().remove(worker);
}

TEST(BackgroundReadingPauseTest, WorkersJoinAndLeaveAfterTheProgramsStaticsEnded)
{
    const orvel::testing::ChildTest child = orvel::testing::ChildTest::run(
        QStringLiteral("BackgroundReadingPauseTest.DISABLED_WorkersJoinAndLeaveAfterTheProgramsStaticsEndedChild"),
        QProcessEnvironment::systemEnvironment());

    EXPECT_TRUE(child.passed) << child.output.toStdString();
}
