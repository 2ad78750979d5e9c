#include "Platform/memory/UnusedMemoryRelease.h"

#include "Platform/dispatch/MainQueue.h"
#include "Platform/memory/FreedMemory.h"
#include "Platform/memory/IdleCode.h"

namespace orvel {

namespace {

// Windows let go of in the release go with their deferred deletions, which
// run code of their own: the code goes back once those have run too.
constexpr std::chrono::seconds kIdleCodeReturnDelay(2);

} // namespace

UnusedMemoryRelease::UnusedMemoryRelease(std::chrono::milliseconds keepTime, std::function<void()> release)
    : m_release(std::move(release))
{
    m_keepTime.setSingleShot(true);
    m_keepTime.setInterval(keepTime);
    QObject::connect(&m_keepTime, &QTimer::timeout, [this] { letGo(); });
}

void UnusedMemoryRelease::setKeepTime(std::chrono::milliseconds keepTime)
{
    m_keepTime.setInterval(keepTime);
}

void UnusedMemoryRelease::partUnused()
{
    m_keepTime.start();
}

void UnusedMemoryRelease::partInUse()
{
    m_keepTime.stop();
}

void UnusedMemoryRelease::letGo()
{
    m_release();
    returnFreedMemoryToSystemInBackground();
    MainQueue::asyncAfter(kIdleCodeReturnDelay, [] { IdleCode::returnToIdle(); });
}

} // namespace orvel
