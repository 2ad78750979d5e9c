#pragma once

#include <mutex>

namespace orvel {

// A short-held, non-recursive lock for copies and assignments. It waits in a
// std::mutex, which parks a waiting thread instead of spinning; only the
// thread that holds it may release it. Usable with std::lock_guard.
class SpinLock {
public:
    SpinLock() = default;
    SpinLock(const SpinLock&) = delete;
    SpinLock& operator=(const SpinLock&) = delete;

    void lock();
    void unlock();

private:
    std::mutex m_mutex;
};

} // namespace orvel
