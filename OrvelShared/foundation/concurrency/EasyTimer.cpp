/*
 * Runs a QTimer on the main thread and counts its ticks. start() only queues the work; schedule()
 * later creates the timer there, provided no newer start() or stop() has changed the generation
 * meanwhile. stop() moves the count aside and resume() puts it back.
 */
#include "OrvelShared/foundation/concurrency/EasyTimer.h"

#include "Platform/dispatch/MainQueue.h"

#include <QCoreApplication>
#include <QTimer>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvel {

EasyTimer::EasyTimer(std::function<void()> handler, QObject* parent) : QObject(parent), m_handler(std::move(handler))
{
    // A QObject with a parent cannot change threads, so only a parentless timer is moved.
    if (!parent && !MainQueue::isMainThread())
        moveToThread(QCoreApplication::instance()->thread());
}

// Defined here because destroying the unique_ptr needs the complete QTimer type, which the header
// only declares.
EasyTimer::~EasyTimer() = default;

CountingTimer::Factory EasyTimer::factory()
{
    return [](Handler handler) -> std::unique_ptr<CountingTimer> { return std::make_unique<EasyTimer>(std::move(handler)); };
}

void EasyTimer::start(double intervalSeconds, bool repeats, bool immediately)
{
    if (immediately)
        m_handler();
    const quint64 generation = ++m_generation;
    const int intervalMilliseconds = int(std::lround(std::max(intervalSeconds, 0.0) * 1000));
    QMetaObject::invokeMethod(this, [this, intervalMilliseconds, repeats, generation] {
        schedule(intervalMilliseconds, repeats, generation);
    }, Qt::QueuedConnection);
}

void EasyTimer::resume()
{
    // After stopping at 7 the count is 7 again, and the next tick makes it 8.
    m_spentTime = m_lastSpentTime.load();
    start(1.0, true, true);
}

void EasyTimer::stop()
{
    assertMainThread("EasyTimer::stop");
    // Raised before the early return, so that a start still waiting in the queue is cancelled too.
    ++m_generation;
    if (!m_timer)
        return;
    m_timer.reset();
    m_lastSpentTime = m_spentTime.load();
    m_spentTime = 0;
}

void EasyTimer::schedule(int intervalMilliseconds, bool repeats, quint64 generation)
{
    if (generation != m_generation)
        return;
    auto timer = std::make_unique<QTimer>();
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(intervalMilliseconds);
    timer->setSingleShot(!repeats);
    connect(timer.get(), &QTimer::timeout, this, &EasyTimer::tick);
    timer->start();
    // Replacing the old QTimer destroys it, which ends its ticks.
    m_timer = std::move(timer);
}

void EasyTimer::tick()
{
    if (m_spentTime == std::numeric_limits<int>::max())
        qFatal("EasyTimer: the tick count overflows");
    // Counted before the handler runs, so spentTime() read inside it includes this tick.
    ++m_spentTime;
    m_handler();
}

} // namespace orvel
