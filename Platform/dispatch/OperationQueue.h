#pragma once

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QThreadPool;

namespace orvel {

// One unit of work for an OperationQueue. A synchronous operation is finished
// when main() returns; an asynchronous one (isAsynchronous() true) keeps its
// place on the queue until it calls finish() itself, from any thread.
// An operation cancelled before it starts finishes without running main().
class Operation {
public:
    virtual ~Operation() = default;

    void cancel();
    bool isCancelled() const { return m_cancelled; }
    bool isExecuting() const { return m_executing; }
    bool isFinished() const { return m_finished; }

    // Runs once, on the thread that finishes the operation.
    void setCompletion(std::function<void()> completion);

protected:
    virtual void main() = 0;
    virtual bool isAsynchronous() const { return false; }
    virtual void cancelled() {}
    void finish();

private:
    friend class OperationQueue;
    void start();

    std::atomic<bool> m_cancelled = false;
    std::atomic<bool> m_executing = false;
    std::atomic<bool> m_finished = false;
    std::mutex m_mutex;
    std::function<void()> m_completion;
    std::function<void()> m_queueNotification;
};

// An operation made from a closure.
class BlockOperation final : public Operation {
public:
    explicit BlockOperation(std::function<void()> work) : m_work(std::move(work)) {}

protected:
    void main() override { m_work(); }

private:
    std::function<void()> m_work;
};

// Runs operations in the order added, at most maxConcurrent at a time, on
// worker threads. Destroying the queue cancels what has not started and waits
// for the synchronous operations that are running.
class OperationQueue {
public:
    explicit OperationQueue(int maxConcurrent, QString name = {});
    ~OperationQueue();

    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    const QString& name() const { return m_name; }
    int maxConcurrentOperationCount() const;

    void addOperation(std::shared_ptr<Operation> operation);
    void addOperation(std::function<void()> work);

    // The operations that are waiting or running, in the order added.
    std::vector<std::shared_ptr<Operation>> operations() const;
    int operationCount() const;

    void cancelAllOperations();
    void waitUntilAllOperationsAreFinished();

    // A suspended queue starts no further operations; the running ones go on.
    // Resuming starts what waits.
    void setSuspended(bool suspended);
    bool isSuspended() const;

private:
    struct State;
    static void startReadyOperations(const std::shared_ptr<State>& state);

    const QString m_name;
    std::shared_ptr<State> m_state;
};

} // namespace orvel
