/*
 * Forwards to std::mutex; locking again on the holding thread is undefined.
 */
#include "OrvelShared/foundation/concurrency/SpinLock.h"

namespace orvel {

void SpinLock::lock()
{
    m_mutex.lock();
}

void SpinLock::unlock()
{
    m_mutex.unlock();
}

} // namespace orvel
