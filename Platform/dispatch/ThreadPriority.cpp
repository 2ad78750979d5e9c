#include "Platform/dispatch/ThreadPriority.h"

#include <linux/ioprio.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace orvel {

void lowerCurrentThreadToBackgroundPriority()
{
    // On Linux both calls apply to the thread alone, not to its process.
    const sched_param parameters{};
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &parameters);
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
