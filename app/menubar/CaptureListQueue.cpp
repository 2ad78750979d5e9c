#include "app/menubar/CaptureListQueue.h"

#include "Platform/dispatch/MainQueue.h"

namespace orvel {

namespace {

// Whether the list numbered so is still the latest one asked for.
bool isLatest(const std::weak_ptr<std::atomic_uint64_t>& latest, std::uint64_t number)
{
    const std::shared_ptr<std::atomic_uint64_t> current = latest.lock();
    return current && *current == number;
}

} // namespace

CaptureListQueue::CaptureListQueue(QString label) : m_queue(std::move(label), SerialQueue::EndingIdleThread{}) {}

CaptureListQueue::~CaptureListQueue()
{
    // Lists still queued are skipped, not made, while the queue drains.
    m_latest.reset();
}

void CaptureListQueue::make(Maker maker, Receiver receiver)
{
    assertMainThread("CaptureListQueue::make");
    const std::uint64_t number = ++*m_latest;
    m_queue.async([latest = std::weak_ptr(m_latest), number, maker = std::move(maker), receiver = std::move(receiver)] {
        if (!isLatest(latest, number))
            return;
        MainQueue::async([latest, number, list = maker(), receiver] {
            if (isLatest(latest, number))
                receiver(list);
        });
    });
}

} // namespace orvel
