#include "Platform/media/ffmpeg/EncodingThread.h"

#include "Platform/modules/ModuleObject.h"

#include <pthread.h>

namespace orvel {

// Shared with the thread, which may run on after its EncodingThread is gone.
struct EncodingThread::State {
    ModuleObject counted;
    std::mutex mutex;
    std::condition_variable condition;
    std::deque<std::function<void()>> work;
    bool stopping = false;
};

// Not make_shared: the type tag it brings is a symbol the loader binds
// process-wide, which would keep the module from ever being unloaded.
EncodingThread::EncodingThread() : m_state(new State)
{
    m_thread = std::thread(&EncodingThread::run, m_state);
}

EncodingThread::~EncodingThread()
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->stopping = true;
        if (isCurrent())
            m_state->work.clear();
    }
    m_state->condition.notify_one();
    if (isCurrent())
        m_thread.detach();
    else
        m_thread.join();
}

void EncodingThread::post(std::function<void()> work)
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->work.push_back(std::move(work));
    }
    m_state->condition.notify_one();
}

void EncodingThread::run(std::shared_ptr<State> state)
{
    pthread_setname_np(pthread_self(), "MovieEncoding");
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock lock(state->mutex);
            state->condition.wait(lock, [&] { return state->stopping || !state->work.empty(); });
            if (state->work.empty())
                return;
            work = std::move(state->work.front());
            state->work.pop_front();
        }
        work();
    }
}

} // namespace orvel
