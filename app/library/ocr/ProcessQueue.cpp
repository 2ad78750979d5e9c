#include "app/library/ocr/ProcessQueue.h"

#include <sys/resource.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <utility>

namespace orvel {

namespace {

// The nice value of background work: the least share of the processor.
constexpr int kBackgroundNiceValue = 19;

} // namespace

SerialQueue& processQueue(const QString& label, QueuePriority priority)
{
    static std::mutex mutex;
    static std::map<std::pair<QString, QueuePriority>, SerialQueue*> queues;
    std::lock_guard lock(mutex);
    SerialQueue*& queue = queues[std::make_pair(label, priority)];
    if (!queue) {
        queue = new SerialQueue(label);
        if (priority == QueuePriority::background) {
            // On Linux the nice value of a thread id applies to that thread alone.
            queue->async([] { setpriority(PRIO_PROCESS, id_t(gettid()), kBackgroundNiceValue); });
        }
    }
    return *queue;
}

} // namespace orvel
