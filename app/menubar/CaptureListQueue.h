#pragma once

#include "Platform/dispatch/SerialQueue.h"

#include <QList>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>

namespace orvel {

// Makes lists of captures off the main thread, where reading thousands of
// file dates or recognised texts would hold up the popover. Each list is made
// on the queue's own thread and handed to the main thread; a list asked for
// while an earlier one is still waiting or being made replaces it, so only
// the latest of a burst arrives, and nothing arrives once the queue is gone.
class CaptureListQueue {
public:
    using Maker = std::function<QList<QUrl>()>;
    using Receiver = std::function<void(const QList<QUrl>&)>;

    explicit CaptureListQueue(QString label);
    ~CaptureListQueue();

    CaptureListQueue(const CaptureListQueue&) = delete;
    CaptureListQueue& operator=(const CaptureListQueue&) = delete;

    // Main thread: makes the list on the queue and hands it to the receiver
    // on the main thread, unless another list is asked for first.
    void make(Maker maker, Receiver receiver);

private:
    // The number of the latest list asked for; gone with the queue.
    std::shared_ptr<std::atomic_uint64_t> m_latest = std::make_shared<std::atomic_uint64_t>(0);
    SerialQueue m_queue;
};

} // namespace orvel
