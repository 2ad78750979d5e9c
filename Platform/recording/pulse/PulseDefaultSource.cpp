#include "Platform/recording/pulse/PulseDefaultSource.h"

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>

#include <chrono>

namespace orvel {

namespace {

// A server that has stopped answering (a hung daemon) costs the question no
// more than this.
constexpr std::chrono::milliseconds kLongestWait{2000};

// One question to the server on a main loop of its own, run on the asking
// thread until answered; ended with the object.
class ServerQuestion {
public:
    ServerQuestion() : m_loop(pa_mainloop_new())
    {
        if (m_loop)
            m_context = pa_context_new(pa_mainloop_get_api(m_loop), "Orvel");
    }
    ~ServerQuestion()
    {
        if (m_asking) {
            if (pa_operation_get_state(m_asking) == PA_OPERATION_RUNNING)
                pa_operation_cancel(m_asking);
            pa_operation_unref(m_asking);
        }
        if (m_context) {
            pa_context_disconnect(m_context);
            pa_context_unref(m_context);
        }
        if (m_loop)
            pa_mainloop_free(m_loop);
    }
    ServerQuestion(const ServerQuestion&) = delete;
    ServerQuestion& operator=(const ServerQuestion&) = delete;

    // Whether the server answered in time.
    bool ask()
    {
        // Asking starts no server of its own.
        if (!m_context || pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            return false;
        const auto deadline = std::chrono::steady_clock::now() + kLongestWait;
        while (!m_answered) {
            const pa_context_state_t state = pa_context_get_state(m_context);
            if (!PA_CONTEXT_IS_GOOD(state))
                return false;
            if (state == PA_CONTEXT_READY && !m_asking) {
                m_asking = pa_context_get_server_info(m_context, &ServerQuestion::answer, this);
                if (!m_asking)
                    return false;
            }
            const auto left = std::chrono::duration_cast<std::chrono::microseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || pa_mainloop_prepare(m_loop, int(left.count())) < 0
                || pa_mainloop_poll(m_loop) < 0 || pa_mainloop_dispatch(m_loop) < 0)
                return false;
        }
        return true;
    }

    // Once answered: the default source the server named.
    const std::optional<QString>& defaultSource() const { return m_source; }

private:
    static void answer(pa_context*, const pa_server_info* info, void* question)
    {
        auto* asked = static_cast<ServerQuestion*>(question);
        if (info && info->default_source_name && *info->default_source_name)
            asked->m_source = QString::fromUtf8(info->default_source_name);
        asked->m_answered = true;
    }

    pa_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    pa_operation* m_asking = nullptr;
    bool m_answered = false;
    std::optional<QString> m_source;
};

} // namespace

std::optional<QString> pulseDefaultSourceName()
{
    ServerQuestion question;
    if (!question.ask())
        return std::nullopt;
    return question.defaultSource();
}

bool pulseServerAnswers()
{
    ServerQuestion question;
    return question.ask();
}

} // namespace orvel
