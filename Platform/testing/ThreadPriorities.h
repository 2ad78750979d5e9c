#pragma once

#include <QList>

#include <sys/types.h>

namespace orvel::testing {

// How the kernel schedules one thread of this process, as it reports it.
struct ThreadPriority {
    int policy = -1;  // SCHED_OTHER, SCHED_IDLE, ...
    int nice = 0;
    int ioClass = -1; // IOPRIO_CLASS_*; IOPRIO_CLASS_NONE follows the nice value
};

pid_t currentThreadId();
// Read from /proc/self/task/<id>/stat and the I/O priority call; a policy of
// -1 when the thread is gone.
ThreadPriority threadPriority(pid_t threadId);
// The same of another process (its first thread), from /proc/<id>/stat.
ThreadPriority processPriority(pid_t processId);
// The ids of the process's threads now.
QList<pid_t> processThreadIds();

} // namespace orvel::testing
