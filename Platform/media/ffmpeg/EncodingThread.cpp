#include "Platform/media/ffmpeg/EncodingThread.h"

#include <pthread.h>

namespace orvel {

struct EncodingThread::State {
    std::mutex mutex;
    std::condition_variable condition;
    std::deque<std::function<void()>> work;
    bool stopping = false;
};

EncodingThread::EncodingThread() : m_state(std::make_shared<State>())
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
