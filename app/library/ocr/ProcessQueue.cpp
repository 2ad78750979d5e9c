#include "app/library/ocr/ProcessQueue.h"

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
    if (!queue) {
        queue = new SerialQueue(label);
        if (priority == QueuePriority::background)
            queue->async(&lowerCurrentThreadToBackgroundPriority);
    }
    return *queue;
}

SerialQueue& indexReadingQueue(QueuePriority priority)
{
    return processQueue(QStringLiteral("com.orvel.OCRIndexRecognitionQueue"), priority);
}

} // namespace orvel
