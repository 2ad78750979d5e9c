#pragma once

#include "app/gif/GIFGeneratorTask.h"
#include "app/gif/GIFTasksProgress.h"

#include "Platform/dispatch/OperationQueue.h"
#include "Platform/dispatch/SerialQueue.h"

#include <memory>
#include <mutex>

namespace orvel {

// Hears how many conversions are running and how far they have got together;
// called on the queue's own thread.
class GIFGeneratorTasksQueueDelegate {
public:
    virtual ~GIFGeneratorTasksQueueDelegate() = default;

    virtual void didChangeNumberOfTasks(int count) = 0;
    // The mean of the conversions' progress, from 0 to 1.
    virtual void didChangeProgress(double progress) = 0;
};

// Runs GIF tasks, as many at once as the machine has cores, and keeps the
// conversions in progress with how far each has got.
class GIFGeneratorTasksQueue final : public GIFGeneratorTaskDelegate,
                                     public std::enable_shared_from_this<GIFGeneratorTasksQueue> {
public:
    static std::shared_ptr<GIFGeneratorTasksQueue> create();

    void setDelegate(std::weak_ptr<GIFGeneratorTasksQueueDelegate> delegate);

    // Listens to the task and starts it when a place is free. Main thread.
    void add(const std::shared_ptr<GIFGeneratorTask>& task);
    // Cancels the task of that identifier, waiting or running; it then ends
    // as cancelled. Any thread.
    void cancel(const QString& taskId);

    void gifGeneratorTask(GIFGeneratorTask& task, const GIFGeneratorOptions& options, const QUrl& outputURL) override;
    void gifGeneratorTask(GIFGeneratorTask& task, const GIFGeneratorError& error) override;
    void gifGeneratorTask(GIFGeneratorTask& task, double reachedTime, double duration) override;

private:
    GIFGeneratorTasksQueue();

    void addCurrentTask(const QString& taskId);
    void removeCurrentTask(const QString& taskId);
    void updateProgress(const QString& taskId, double time, double duration);
    std::shared_ptr<GIFGeneratorTasksQueueDelegate> delegate() const;

    mutable std::mutex m_delegateMutex;
    std::weak_ptr<GIFGeneratorTasksQueueDelegate> m_delegate;
    // Read and changed on the internal queue only.
    GIFTasksProgress m_tasks;
    OperationQueue m_operationQueue;
    // Last, so that it goes first: what it still has to do runs while the
    // members it uses are there.
    SerialQueue m_internalQueue;
};

} // namespace orvel
