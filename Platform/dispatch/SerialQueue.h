#pragma once

#include <QString>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>

namespace orvel {

// A labelled queue that runs its work one item at a time, in the order given,
// on a thread of its own. The thread starts with the first item, at the
// program's priority whichever thread gave it; destroying the queue runs what
// is still queued, then joins the thread.
class SerialQueue {
public:
    // For a queue whose work leaves nothing on its thread between items: the
    // thread ends after a while without work, and with it what the allocator
    // keeps for each thread (its cache of freed blocks, the touched pages of
    // its stack). The next item starts another thread.
    struct EndingIdleThread {
        std::chrono::milliseconds idleFor = std::chrono::seconds(10);
        // Runs first on each new thread (to lower its priority, say).
        std::function<void()> setUp = {};
    };

    // The thread lasts for the rest of the run once started: work may leave
    // state on it, as a client library that keeps some for each thread.
    explicit SerialQueue(QString label);
    SerialQueue(QString label, EndingIdleThread endingIdleThread);
    ~SerialQueue();

    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    const QString& label() const { return m_label; }

    void async(std::function<void()> work);

    // For a queue whose work calls into Qt, or into a module that goes with
    // it: when the application object is destroyed, the work not yet begun is
    // dropped and the running item is waited for, so that no work runs against
    // a Qt that is gone. Work given later is dropped.
    void endWithTheApplication();

    // Runs the work on the queue and waits for it. Called from the queue's own
    // thread, the work runs at once instead of waiting for itself.
    template<class Work>
    auto sync(Work&& work) -> std::invoke_result_t<Work>
    {
        using Value = std::invoke_result_t<Work>;
        if (isCurrent())
            return work();
        std::mutex doneMutex;
        std::condition_variable doneCondition;
        bool done = false;
        if constexpr (std::is_void_v<Value>) {
            async([&] {
                work();
                std::lock_guard lock(doneMutex);
                done = true;
                doneCondition.notify_one();
            });
            std::unique_lock lock(doneMutex);
            doneCondition.wait(lock, [&] { return done; });
        } else {
            std::optional<Value> result;
            async([&] {
                result.emplace(work());
                std::lock_guard lock(doneMutex);
                done = true;
                doneCondition.notify_one();
            });
            std::unique_lock lock(doneMutex);
            doneCondition.wait(lock, [&] { return done; });
            return std::move(*result);
        }
    }

    // Whether the caller runs on this queue.
    bool isCurrent() const;

    // The label of the queue the caller runs on, or an empty text.
    static QString currentLabel();

private:
    void run();
    // Drops the work not yet begun, waits for the running item and takes no
    // more work.
    void end();
    static void endApplicationQueues();

    // With the mutex held.
    std::thread startThread();
    // Waits for work; false once the thread is to end.
    bool waitForWork(std::unique_lock<std::mutex>& lock);

    const QString m_label;
    const std::optional<EndingIdleThread> m_endingIdleThread;
    std::mutex m_mutex;
    std::condition_variable m_condition;
    std::deque<std::function<void()>> m_work;
    std::thread m_thread;
    bool m_stopping = false;
    bool m_ended = false;
};

} // namespace orvel
