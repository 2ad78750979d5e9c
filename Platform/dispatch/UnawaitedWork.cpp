#include "Platform/dispatch/UnawaitedWork.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

#include <unistd.h>

namespace orvel {

namespace {

struct RunningWork {
    std::mutex mutex;
    int count = 0;
    bool exiting = false;
    bool exitWatched = false;
};

RunningWork& runningWork()
{
    // Never destroyed: the exit itself looks at it.
    static RunningWork* work = new RunningWork;
    return *work;
}

void endAtOnceIfWorkRuns(int status, void*)
{
    RunningWork& work = runningWork();
    // Held to the end: no work starts after this.
    const std::lock_guard lock(work.mutex);
    work.exiting = true;
    if (work.count == 0)
        return;
    // What the program wrote goes out; a stream the work is writing is left
    // as it is rather than waited for.
    for (FILE* stream : {stdout, stderr}) {
        if (ftrylockfile(stream) == 0) {
            fflush_unlocked(stream);
            funlockfile(stream);
        }
    }
    _exit(status);
}

// Exit handlers run in the reverse order of their registration, and the
// destructors of static objects are such handlers, registered as each object
// is made. Registered as the application object goes, when the libraries in
// use have made theirs, this one runs before any of them is destroyed.
void watchTheExit()
{
    on_exit(&endAtOnceIfWorkRuns, nullptr);
}

} // namespace

UnawaitedWork::UnawaitedWork()
{
    RunningWork& work = runningWork();
    const std::lock_guard lock(work.mutex);
    if (work.exiting)
        return;
    m_admitted = true;
    ++work.count;
    if (!std::exchange(work.exitWatched, true))
        qAddPostRoutine(&watchTheExit);
}

UnawaitedWork::~UnawaitedWork()
{
    if (!m_admitted)
        return;
    RunningWork& work = runningWork();
    const std::lock_guard lock(work.mutex);
    --work.count;
}

} // namespace orvel
