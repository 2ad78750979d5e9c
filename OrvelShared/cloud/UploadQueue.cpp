#include "OrvelShared/cloud/UploadQueue.h"

#include <limits>
#include <mutex>

namespace orvel {

// Shared with the tasks' completions, which may outlive the queue.
struct UploadQueue::Count {
    void change(int delta)
    {
        std::shared_ptr<UploadQueueDelegate> listener;
        int count;
        {
            const std::lock_guard lock(mutex);
            value += delta;
            count = value;
            listener = delegate.lock();
        }
        if (listener)
            listener->uploadQueueDidChangeOperationCount(count);
    }

    mutable std::mutex mutex;
    int value = 0;
    std::weak_ptr<UploadQueueDelegate> delegate;
};

UploadQueue::UploadQueue()
    : m_count(std::make_shared<Count>()),
      m_queue(std::numeric_limits<int>::max(), QStringLiteral("com.orvel.uploadQueue"))
{
}

UploadQueue::~UploadQueue()
{
    m_queue.cancelAllOperations();
    m_workInFlight->waitUntilIdle(withdrawalBound);
}

void UploadQueue::setDelegate(std::weak_ptr<UploadQueueDelegate> delegate)
{
    const std::lock_guard lock(m_count->mutex);
    m_count->delegate = std::move(delegate);
}

void UploadQueue::addUploadTask(std::shared_ptr<UploadTask> task)
{
    task->setWorkInFlight(m_workInFlight);
    add(std::move(task));
}

void UploadQueue::addDeleteTask(std::shared_ptr<DeleteTask> task)
{
    add(std::move(task));
}

int UploadQueue::operationCount() const
{
    const std::lock_guard lock(m_count->mutex);
    return m_count->value;
}

void UploadQueue::add(std::shared_ptr<NetworkTask> task)
{
    const std::weak_ptr<Count> count = m_count;
    task->setCompletion([count] {
        if (const auto owner = count.lock())
            owner->change(-1);
    });
    m_count->change(+1);
    m_queue.addOperation(std::move(task));
}

} // namespace orvel
