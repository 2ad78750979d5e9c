#pragma once

#include "OrvelShared/cloud/DeleteTask.h"
#include "OrvelShared/cloud/UploadTask.h"

#include "Platform/dispatch/OperationQueue.h"

#include <chrono>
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
// starts when it is added. An ending queue (the program quits) cancels its
// uploads and waits, up to a bound, until they ended and the service
// answered the requests that take back what they had begun, so that no link
// announced as ready is left leading to half an upload.
class UploadQueue {
public:
    // Short of the time the desktop gives a quitting program.
    static constexpr std::chrono::seconds withdrawalBound{5};

    UploadQueue();
    ~UploadQueue();

    void setDelegate(std::weak_ptr<UploadQueueDelegate> delegate);
    void addUploadTask(std::shared_ptr<UploadTask> task);
    void addDeleteTask(std::shared_ptr<DeleteTask> task);
    int operationCount() const;

private:
    struct Count;
    void add(std::shared_ptr<NetworkTask> task);

    std::shared_ptr<Count> m_count;
    const std::shared_ptr<WorkInFlight> m_workInFlight = std::make_shared<WorkInFlight>();
    OperationQueue m_queue;
};

} // namespace orvel
