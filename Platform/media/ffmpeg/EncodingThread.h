#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace orvel {

// The thread a movie is encoded on: runs its work one item at a time, in
// order. Destroying it runs what is queued, then ends the thread; destroyed
// by its own work (a completion that lets go of the writer), it drops what is
// still queued and the thread ends by itself once that work returns.
class EncodingThread {
public:
    EncodingThread();
    ~EncodingThread();

    EncodingThread(const EncodingThread&) = delete;
    EncodingThread& operator=(const EncodingThread&) = delete;

    void post(std::function<void()> work);
    bool isCurrent() const { return m_thread.get_id() == std::this_thread::get_id(); }

private:
    struct State;
    static void run(std::shared_ptr<State> state);

    std::shared_ptr<State> m_state;
    std::thread m_thread;
};

} // namespace orvel
