#include "Platform/testing/AfterTheStatics.h"

#include <cstdlib>
#include <future>
#include <thread>

namespace orvel::testing {

namespace {

// Never destroyed: the exit itself looks at it.
struct ExitMeeting {
    std::promise<void> staticsEnded;
    std::promise<void> workDone;
};
ExitMeeting* exitMeeting = nullptr;

} // namespace

void runAfterTheProgramsStaticsEnded(std::function<void()> work)
{
    exitMeeting = new ExitMeeting;
    // Exit handlers and the destructors of static objects run in the reverse
    // order of their registration: this one runs after whatever is made later.
    std::atexit([] {
        exitMeeting->staticsEnded.set_value();
        exitMeeting->workDone.get_future().wait();
    });
    std::thread([work = std::move(work), staticsEnded = exitMeeting->staticsEnded.get_future()] {
        staticsEnded.wait();
        work();
        exitMeeting->workDone.set_value();
    }).detach();
}

} // namespace orvel::testing
