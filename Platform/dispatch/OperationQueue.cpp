/*
 * Runs operations on a thread pool, with a limit on how many hold a place at once. An added
 * operation goes to the waiting list; startReadyOperations() moves it to the running list when a
 * place is free and hands it to the pool. Its finish() then calls back into the queue, which frees
 * the place and starts the next. The lists live in a shared State, which these callbacks hold only
 * weakly, so an operation may finish after its queue is gone.
 */
#include "Platform/dispatch/OperationQueue.h"

#include <QThreadPool>

#include <algorithm>
#include <condition_variable>
#include <deque>

namespace orvel {

void Operation::cancel()
{
    // The exchange lets the cancelled() hook run once, even when several threads cancel together.
    // A main() already running is not interrupted; it has to look at isCancelled() itself.
    if (m_cancelled.exchange(true))
        return;
    cancelled();
}

void Operation::setCompletion(std::function<void()> completion)
{
    std::lock_guard lock(m_mutex);
    // Has to be set before the operation finishes: finish() takes the function once, and one set
    // later is not called.
    m_completion = std::move(completion);
}

void Operation::start()
{
    if (m_cancelled) {
        finish();
        return;
    }
    m_executing = true;
    main();
    // An asynchronous operation cancelled by the time main() returns is finished here; its own
    // later finish() then does nothing.
    if (!isAsynchronous() || m_cancelled)
        finish();
}

void Operation::finish()
{
    // The first caller wins, so the completion and the queue's notification run once however many
    // threads finish the operation.
    if (m_finished.exchange(true))
        return;
    m_executing = false;
    std::function<void()> completion;
    std::function<void()> notification;
    {
        std::lock_guard lock(m_mutex);
        completion = std::move(m_completion);
        notification = std::move(m_queueNotification);
    }
    // Run without the lock, and before the queue is told. The operation keeps its place until its
    // completion returns, so a completion must not wait for its own queue to become empty.
    if (completion)
        completion();
    if (notification)
        notification();
}

struct OperationQueue::State {
    // A limit below 1 becomes 1, as a queue without a place would never start anything.
    explicit State(int limit) : maxConcurrent(std::max(1, limit))
    {
        pool.setMaxThreadCount(maxConcurrent);
    }

    const int maxConcurrent;
    QThreadPool pool;
    mutable std::mutex mutex;
    std::condition_variable allFinished;
    std::deque<std::shared_ptr<Operation>> waiting;
    std::vector<std::shared_ptr<Operation>> running;
    bool suspended = false;
};

OperationQueue::OperationQueue(int maxConcurrent, QString name)
    : m_name(std::move(name)), m_state(std::make_shared<State>(maxConcurrent))
{
}

OperationQueue::~OperationQueue()
{
    std::deque<std::shared_ptr<Operation>> notStarted;
    {
        std::lock_guard lock(m_state->mutex);
        // Taken out first, so that a running operation that finishes meanwhile finds nothing more
        // to start.
        notStarted.swap(m_state->waiting);
    }
    for (const auto& operation : notStarted) {
        operation->cancel();
        // These never reached the pool, so their completions run here, on the destroying thread.
        operation->finish();
    }
    cancelAllOperations();
    // Waits for the pool's threads only. An asynchronous operation whose main() has returned holds
    // none and may finish later.
    m_state->pool.waitForDone();
}

int OperationQueue::maxConcurrentOperationCount() const
{
    return m_state->maxConcurrent;
}

void OperationQueue::addOperation(std::shared_ptr<Operation> operation)
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->waiting.push_back(std::move(operation));
    }
    startReadyOperations(m_state);
}

void OperationQueue::addOperation(std::function<void()> work)
{
    addOperation(std::make_shared<BlockOperation>(std::move(work)));
}

std::vector<std::shared_ptr<Operation>> OperationQueue::operations() const
{
    std::lock_guard lock(m_state->mutex);
    std::vector<std::shared_ptr<Operation>> all = m_state->running;
    all.insert(all.end(), m_state->waiting.begin(), m_state->waiting.end());
    return all;
}

int OperationQueue::operationCount() const
{
    std::lock_guard lock(m_state->mutex);
    return int(m_state->running.size() + m_state->waiting.size());
}

void OperationQueue::cancelAllOperations()
{
    // Goes through a copy of the lists, without the mutex, so that a cancelled() hook may finish
    // its operation and call back into the queue. Cancelled operations that wait stay listed until
    // they get a place.
    for (const auto& operation : operations())
        operation->cancel();
}

void OperationQueue::waitUntilAllOperationsAreFinished()
{
    std::unique_lock lock(m_state->mutex);
    // On a suspended queue with waiting operations this blocks until another thread resumes it.
    m_state->allFinished.wait(lock, [this] {
        return m_state->running.empty() && m_state->waiting.empty();
    });
}

void OperationQueue::setSuspended(bool suspended)
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->suspended = suspended;
    }
    if (!suspended)
        startReadyOperations(m_state);
}

bool OperationQueue::isSuspended() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->suspended;
}

void OperationQueue::startReadyOperations(const std::shared_ptr<State>& state)
{
    std::vector<std::shared_ptr<Operation>> toStart;
    {
        std::lock_guard lock(state->mutex);
        // With a limit of 2, one running and three waiting, one operation moves over and two go on
        // waiting.
        while (!state->suspended && !state->waiting.empty() && int(state->running.size()) < state->maxConcurrent) {
            std::shared_ptr<Operation> operation = std::move(state->waiting.front());
            state->waiting.pop_front();
            state->running.push_back(operation);
            toStart.push_back(operation);
        }
    }
    for (const auto& operation : toStart) {
        // A strong pointer would close a circle: the state holds the running operation, which
        // holds this function.
        std::weak_ptr<State> weakState = state;
        Operation* raw = operation.get();
        {
            std::lock_guard lock(operation->m_mutex);
            // Set before the pool gets the operation, which could otherwise finish without freeing
            // its place. The raw pointer is only compared, never followed.
            operation->m_queueNotification = [weakState, raw] {
                std::shared_ptr<State> owner = weakState.lock();
                if (!owner)
                    return;
                {
                    std::lock_guard ownerLock(owner->mutex);
                    std::erase_if(owner->running, [raw](const auto& item) { return item.get() == raw; });
                    if (owner->running.empty() && owner->waiting.empty())
                        owner->allFinished.notify_all();
                }
                // Called after the lock is released, since it takes the same mutex.
                startReadyOperations(owner);
            };
        }
        state->pool.start([operation] { operation->start(); });
    }
}

} // namespace orvel
