#pragma once

#include "OrvelShared/cloud/DeleteTask.h"
#include "OrvelShared/cloud/UploadTask.h"

#include "Platform/dispatch/OperationQueue.h"

#include <memory>

namespace orvel {

// Hears how many tasks the queue holds, on the thread that changed it.
class UploadQueueDelegate {
public:
    virtual ~UploadQueueDelegate() = default;
    virtual void uploadQueueDidChangeOperationCount(int operationCount) = 0;
};

// Runs upload and delete tasks together. A recording's upload or delete holds
// a worker for its whole run, so the queue has no small limit: every task
// starts when it is added.
class UploadQueue {
public:
    UploadQueue();

    void setDelegate(std::weak_ptr<UploadQueueDelegate> delegate);
    void addUploadTask(std::shared_ptr<UploadTask> task);
    void addDeleteTask(std::shared_ptr<DeleteTask> task);
    int operationCount() const;

private:
    struct Count;
    void add(std::shared_ptr<NetworkTask> task);

    std::shared_ptr<Count> m_count;
    OperationQueue m_queue;
};

} // namespace orvel
