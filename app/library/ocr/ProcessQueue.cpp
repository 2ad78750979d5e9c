#include "app/library/ocr/ProcessQueue.h"

#include "app/library/ocr/IdleEngineRelease.h"

#include "Platform/dispatch/ThreadPriority.h"

#include <map>
#include <mutex>
#include <utility>

namespace orvel {

namespace {

struct ProcessQueues {
    std::mutex mutex;
    std::map<std::pair<QString, QueuePriority>, SerialQueue*> queues;
};

} // namespace

SerialQueue& processQueue(const QString& label, QueuePriority priority)
{
    // Never destroyed: nothing waits for the queues' work, and a recognition
    // that ends while the program exits still hands its text on to another
    // queue.
    static ProcessQueues* const processQueues = new ProcessQueues;
    std::lock_guard lock(processQueues->mutex);
    SerialQueue*& queue = processQueues->queues[std::make_pair(label, priority)];
    // A thread's text engine goes with it: the thread lasts as long as an
    // idle engine is kept warm.
    if (!queue)
        queue = new SerialQueue(label, SerialQueue::EndingIdleThread{
            .idleFor = IdleEngineRelease::defaultIdleTime,
            .setUp = priority == QueuePriority::background ? &lowerCurrentThreadToBackgroundPriority : nullptr});
    return *queue;
}

SerialQueue& indexReadingQueue(QueuePriority priority)
{
    return processQueue(QStringLiteral("com.orvel.OCRIndexRecognitionQueue"), priority);
}

} // namespace orvel
