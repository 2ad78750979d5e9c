/*
 * Runs GIF tasks on an operation queue and turns their callbacks into a running count and a
 * combined progress. Those callbacks come on the main thread and are posted to a serial internal
 * queue, where the progress list is changed and the delegate is called in the same step, so
 * reports go out in the order they were posted. The delegate has its own mutex because it is set
 * and read on different threads.
 */
#include "app/gif/GIFGeneratorTasksQueue.h"

#include <QThread>

namespace orvel {

namespace {

const QString kLabel = QStringLiteral("com.orvel.GIFGeneratorTasksQueue");

} // namespace

std::shared_ptr<GIFGeneratorTasksQueue> GIFGeneratorTasksQueue::create()
{
    // The constructor is private, which std::make_shared could not reach. Shared ownership is
    // required, as add() calls shared_from_this().
    return std::shared_ptr<GIFGeneratorTasksQueue>(new GIFGeneratorTasksQueue());
}

GIFGeneratorTasksQueue::GIFGeneratorTasksQueue()
    : m_operationQueue(QThread::idealThreadCount(), kLabel), m_internalQueue(kLabel, SerialQueue::EndingIdleThread{})
{
}

void GIFGeneratorTasksQueue::setDelegate(std::weak_ptr<GIFGeneratorTasksQueueDelegate> delegate)
{
    std::lock_guard lock(m_delegateMutex);
    m_delegate = std::move(delegate);
}

std::shared_ptr<GIFGeneratorTasksQueueDelegate> GIFGeneratorTasksQueue::delegate() const
{
    // The lock covers only taking the strong reference. The listener is then called without the
    // mutex held, so it may call setDelegate() from its callback.
    std::lock_guard lock(m_delegateMutex);
    return m_delegate.lock();
}

void GIFGeneratorTasksQueue::add(const std::shared_ptr<GIFGeneratorTask>& task)
{
    // Listening comes before queueing, so that a task which starts at once has its listener in
    // place. Its end is told on the main thread, where this method runs too, so the removal is
    // posted after the addition below.
    task->multicastDelegate().add(shared_from_this());
    m_operationQueue.addOperation(task);
    addCurrentTask(task->taskId());
}

void GIFGeneratorTasksQueue::cancel(const QString& taskId)
{
    // Each operation with the identifier is cancelled, not just the first. The list entry stays
    // until the task reports its cancelled error.
    for (const std::shared_ptr<Operation>& operation : m_operationQueue.operations()) {
        const auto* task = dynamic_cast<const GIFGeneratorTask*>(operation.get());
        if (task && task->taskId() == taskId)
            operation->cancel();
    }
}

void GIFGeneratorTasksQueue::gifGeneratorTask(GIFGeneratorTask& task, const GIFGeneratorOptions&, const QUrl&)
{
    removeCurrentTask(task.taskId());
}

void GIFGeneratorTasksQueue::gifGeneratorTask(GIFGeneratorTask& task, const GIFGeneratorError&)
{
    removeCurrentTask(task.taskId());
}

void GIFGeneratorTasksQueue::gifGeneratorTask(GIFGeneratorTask& task, double reachedTime, double duration)
{
    updateProgress(task.taskId(), reachedTime, duration);
}

void GIFGeneratorTasksQueue::addCurrentTask(const QString& taskId)
{
    m_internalQueue.async([this, taskId] {
        const int count = m_tasks.add(taskId);
        if (const auto listener = delegate())
            listener->didChangeNumberOfTasks(count);
    });
}

void GIFGeneratorTasksQueue::removeCurrentTask(const QString& taskId)
{
    m_internalQueue.async([this, taskId] {
        const int count = m_tasks.remove(taskId);
        if (const auto listener = delegate())
            listener->didChangeNumberOfTasks(count);
    });
}

void GIFGeneratorTasksQueue::updateProgress(const QString& taskId, double time, double duration)
{
    m_internalQueue.async([this, taskId, time, duration] {
        const std::optional<double> combined = m_tasks.update(taskId, time, duration);
        // No value means that the task is not in the list, so nothing is reported.
        if (!combined)
            return;
        if (const auto listener = delegate())
            listener->didChangeProgress(*combined);
    });
}

} // namespace orvel
