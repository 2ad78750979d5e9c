#include "Platform/memory/UnusedMemoryRelease.h"

#include "Platform/dispatch/MainQueue.h"
#include "Platform/memory/FreedMemory.h"
#include "Platform/memory/IdleCode.h"

#include <QFont>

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
    // Qt keeps every font it drew with (the engine, its rendered glyphs and
    // the font's file mapped), for the program's life while the cache stays
    // small: the text of a part's windows (a recording's timer, the popover's
    // list) would hold them on after the windows went. The main thread's cache
    // goes; a font drawn with again is loaded anew, and text shown now keeps
    // the engines it holds.
    QFont::cleanup();
    returnFreedMemoryToSystemInBackground();
    MainQueue::asyncAfter(kIdleCodeReturnDelay, [] { IdleCode::returnToIdle(); });
}

} // namespace orvel
