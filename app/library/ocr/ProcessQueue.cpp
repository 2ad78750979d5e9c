#include "app/library/ocr/ProcessQueue.h"

#include "Platform/dispatch/ThreadPriority.h"

#include <map>
#include <mutex>
#include <utility>

namespace orvel {

SerialQueue& processQueue(const QString& label, QueuePriority priority)
{
    static std::mutex mutex;
    static std::map<std::pair<QString, QueuePriority>, SerialQueue*> queues;
    std::lock_guard lock(mutex);
    SerialQueue*& queue = queues[std::make_pair(label, priority)];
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
