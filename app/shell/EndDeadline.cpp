#include "app/shell/EndDeadline.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace orvel::EndDeadline {

void arm(std::chrono::milliseconds bound)
{
    static std::atomic<bool> armed = false;
    if (armed.exchange(true))
        return;
    // Detached: a program that ends before the deadline takes it along.
    std::thread([bound] {
        std::this_thread::sleep_for(bound);
        std::fputs("Orvel ends at its deadline: the work still running is left\n", stderr);
        std::fflush(nullptr);
        // Without the statics' destructors, which would wait for that work.
        std::_Exit(0);
    }).detach();
}

} // namespace orvel::EndDeadline
