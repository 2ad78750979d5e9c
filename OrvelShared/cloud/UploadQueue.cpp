/*
 * Counts and runs upload and delete tasks, and winds the uploads down. A task is first tied to the
 * shared withdrawals, then counted, and only then handed to the operation queue; its completion
 * takes the count back. Ending stops the retries, cancels the operations, waits up to the bound
 * and flushes the list of names not withdrawn, either on the caller's thread or on the global
 * pool.
 */
#include "OrvelShared/cloud/UploadQueue.h"

#include "Platform/container/ServiceContainer.h"

#include <QThreadPool>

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
        // Called with the mutex released: a listener that asks operationCount() from here would
        // otherwise lock it twice and hang. The count told is the one this change made, even if
        // another thread has changed it since.
        if (listener)
            listener->uploadQueueDidChangeOperationCount(count);
    }

    mutable std::mutex mutex;
    int value = 0;
    std::weak_ptr<UploadQueueDelegate> delegate;
};

UploadQueue::UploadQueue(UnwithdrawnUploads::FilePath unwithdrawnFile, UnansweredDeleteWatch::Timing unansweredDeletes)
    : m_count(std::make_shared<Count>()),
      m_withdrawals(std::make_shared<Withdrawals>(std::make_shared<WorkInFlight>(), std::move(unwithdrawnFile), unansweredDeletes)),
      m_queue(std::numeric_limits<int>::max(), QStringLiteral("com.orvel.uploadQueue"))
{
}

UploadQueue::~UploadQueue()
{
    if (!m_uploadsEnded)
        endUploads();
}

bool UploadQueue::endUploads(std::chrono::milliseconds bound)
{
    m_withdrawals->stopRetries();
    m_queue.cancelAllOperations();
    const bool ended = m_withdrawals->workInFlight()->waitUntilIdle(bound);
    // The answers that came are in the list's file before the program goes.
    m_withdrawals->flush();
    // Keeps the destructor from waiting a second time, also when the bound ran out. The overload
    // with a callback does not set it, so a queue destroyed after that one still ends its uploads
    // and waits itself.
    m_uploadsEnded = true;
    return ended;
}

void UploadQueue::endUploads(std::function<void(bool ended)> whenEnded, std::chrono::milliseconds bound)
{
    m_withdrawals->stopRetries();
    m_queue.cancelAllOperations();
    // The application waits for the pool's work as it ends.
    QThreadPool::globalInstance()->start([withdrawals = m_withdrawals, whenEnded = std::move(whenEnded), bound] {
        const bool ended = withdrawals->workInFlight()->waitUntilIdle(bound);
        withdrawals->flush();
        whenEnded(ended);
    });
}

void UploadQueue::withdrawLeftUploads(Withdrawals::LinkedNames linked, Withdrawals::LeftOnService leftOnService)
{
    // Resolved here, where the services stand, not on a worker that may run
    // as they go.
    ServiceContainer& container = ServiceContainer::shared();
    m_queue.addOperation([withdrawals = m_withdrawals, apiService = container.resolve<APIService>(QStringLiteral("apiService")),
                          log = container.resolve<LogService>(QStringLiteral("logService")), linked = std::move(linked),
                          leftOnService = std::move(leftOnService)] {
        withdrawals->withdrawLeftOnes(apiService, log, linked, leftOnService);
    });
}

void UploadQueue::setDelegate(std::weak_ptr<UploadQueueDelegate> delegate)
{
    const std::lock_guard lock(m_count->mutex);
    m_count->delegate = std::move(delegate);
}

void UploadQueue::addUploadTask(std::shared_ptr<UploadTask> task)
{
    task->setWithdrawals(m_withdrawals);
    add(std::move(task));
}

void UploadQueue::addDeleteTask(std::shared_ptr<DeleteTask> task)
{
    task->setTraffic(m_withdrawals->traffic(), m_withdrawals->unansweredDeletes());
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
    // Counted before the queue gets the task: a short one may end on a worker at once, and the
    // delegate would then hear -1 and 0 instead of 1 and 0.
    m_count->change(+1);
    m_queue.addOperation(std::move(task));
}

} // namespace orvel
