#pragma once

namespace orvel {

// Marks, for its lifetime, work on a thread that quitting does not wait for,
// such as a text reading at background priority, which a busy machine may
// hold off for many seconds. The exit would destroy the static objects of the libraries
// such work is inside, under it: while any of it runs when the process
// exits, the process ends at once with its exit status, without exit-time
// destructors. Once the exit has begun, no such work starts. Watched from the
// destruction of the application object on; a process that exits without
// destroying it exits as any other. Any thread.
class UnawaitedWork {
public:
    UnawaitedWork();
    ~UnawaitedWork();
    UnawaitedWork(const UnawaitedWork&) = delete;
    UnawaitedWork& operator=(const UnawaitedWork&) = delete;

    // False when the process was exiting: the work must not run.
    bool mayRun() const { return m_admitted; }

private:
    bool m_admitted = false;
};

} // namespace orvel
