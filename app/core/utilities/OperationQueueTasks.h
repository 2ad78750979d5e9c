#pragma once

#include "Platform/dispatch/OperationQueue.h"
#include "Platform/reactive/Cancellable.h"
#include "Platform/reactive/Subject.h"

#include <QHashFunctions>
#include <QSet>
#include <QString>

namespace orvel {

// A marker for the work of one item: tasks with the same identifier are the
// same task.
class OperationQueueTask {
public:
    explicit OperationQueueTask(QString taskId) : m_taskId(std::move(taskId)) {}

    const QString& taskId() const { return m_taskId; }
    const QString& id() const { return m_taskId; }

    bool operator==(const OperationQueueTask& other) const { return m_taskId == other.m_taskId; }

private:
    QString m_taskId;
};

inline size_t qHash(const OperationQueueTask& task, size_t seed = 0)
{
    return qHash(task.taskId(), seed);
}

using OperationQueueTaskSet = QSet<OperationQueueTask>;

// A queue that runs one operation at a time, with the published set of the
// tasks waiting or running on it. Owners insert a task when they enqueue the
// work of an item and remove it when that work has ended; subscribers follow
// the set.
class OperationQueueTasks {
public:
    OperationQueueTasks();

    OperationQueue& operationQueue() { return m_operationQueue; }
    const CurrentValueSubject<OperationQueueTaskSet>& tasks() const { return m_tasks; }
    // The subscriptions kept for the owner.
    CancellableSet& cancellables() { return m_cancellables; }

private:
    CurrentValueSubject<OperationQueueTaskSet> m_tasks;
    CancellableSet m_cancellables;
    // Destroyed first, so that no operation outlives the set it reports to.
    OperationQueue m_operationQueue;
};

} // namespace orvel
