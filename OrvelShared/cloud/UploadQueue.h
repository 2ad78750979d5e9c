#pragma once

#include "OrvelShared/cloud/DeleteTask.h"
#include "OrvelShared/cloud/UploadTask.h"

#include "Platform/dispatch/OperationQueue.h"

#include "OrvelShared/cloud/Withdrawals.h"

#include <atomic>
#include <chrono>
#include <functional>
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
// starts when it is added. Its uploads can be ended, as the program quits or
// the user signs out: they are cancelled, and the queue waits, up to a
// bound, until they ended and the service answered the requests that take
// back what they had begun, so that no link announced as ready is left
// leading to half an upload. What was not answered by then is written down
// for withdrawLeftUploads() at a later signed-in start. Ending the uploads
// also stops a running retry of an earlier run's withdrawals. An ending
// queue ends its uploads so too, unless they were ended and waited for
// already.
class UploadQueue {
public:
    // Short of the time the desktop gives a quitting program.
    static constexpr std::chrono::seconds withdrawalBound{5};

    // Without a file, what could not be withdrawn is forgotten with the queue.
    explicit UploadQueue(UnwithdrawnUploads::FilePath unwithdrawnFile = {}, UnansweredDeleteWatch::Timing unansweredDeletes = {});
    ~UploadQueue();

    void setDelegate(std::weak_ptr<UploadQueueDelegate> delegate);
    void addUploadTask(std::shared_ptr<UploadTask> task);
    void addDeleteTask(std::shared_ptr<DeleteTask> task);
    int operationCount() const;

    // Cancels the uploads and returns once they ended and their withdrawals
    // were answered, or the bound passed; whether all of it ended.
    bool endUploads(std::chrono::milliseconds bound = withdrawalBound);
    // Cancels the uploads and returns at once; the callback runs on a thread
    // of the global pool once they ended and their withdrawals were answered, or the
    // bound passed, with whether all of it ended.
    void endUploads(std::function<void(bool ended)> whenEnded, std::chrono::milliseconds bound = withdrawalBound);
    // Asks again, on the queue, for the withdrawals an earlier run wrote
    // down for the account signed in now and did not see done, but not for
    // the names a live link leads to; leftOnService hears how many it could
    // not take back, once all were answered.
    void withdrawLeftUploads(Withdrawals::LinkedNames linked = {}, Withdrawals::LeftOnService leftOnService = {});
    // Where uploads and looks at the service wait for the deletes of their names.
    const std::shared_ptr<RemoteNameTraffic>& traffic() const { return m_withdrawals->traffic(); }
    // Whether what could not be withdrawn is kept for a later start: the
    // list's file could be written.
    bool keptForLater() const { return m_withdrawals->keptForLater(); }
    // Told once, on a worker thread, why the list's file first could not be written.
    void setListNotKept(UnwithdrawnUploads::NotKept notKept) { m_withdrawals->setListNotKept(std::move(notKept)); }

private:
    struct Count;
    void add(std::shared_ptr<NetworkTask> task);

    std::shared_ptr<Count> m_count;
    const std::shared_ptr<Withdrawals> m_withdrawals;
    // The uploads were ended and waited for: the end of the queue waits no more.
    std::atomic<bool> m_uploadsEnded = false;
    OperationQueue m_queue;
};

} // namespace orvel
