#include "Platform/dispatch/ThreadPriority.h"

#include <linux/ioprio.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace orvel {

namespace {
// Not the idle scheduling class: the kernel ends a process only once each of
// its threads has run again, and a busy machine leaves an idle-class thread
// waiting for seconds, so quitting would too, and so would whoever waits on a
// lock such a thread holds. The lowest nice level still leaves the user's work
// nearly all of the processor.
constexpr int kBackgroundNiceLevel = 19;
} // namespace

void lowerCurrentThreadToBackgroundPriority()
{
    // On Linux both calls apply to the thread alone, not to its process.
    setpriority(PRIO_PROCESS, id_t(gettid()), kBackgroundNiceLevel);
    syscall(SYS_ioprio_set, IOPRIO_WHO_PROCESS, gettid(), IOPRIO_PRIO_VALUE(IOPRIO_CLASS_IDLE, 0));
}

bool isCurrentThreadAtBackgroundPriority()
{
    int policy = SCHED_OTHER;
    sched_param parameters{};
    pthread_getschedparam(pthread_self(), &policy, &parameters);
    return policy == SCHED_IDLE || getpriority(PRIO_PROCESS, id_t(gettid())) > 0;
}

} // namespace orvel
