#pragma once

#include <memory>

namespace orvel {

// Something running that can be asked to stop.
class CancellableRequest {
public:
    virtual ~CancellableRequest() = default;
    virtual void cancel() = 0;
};

// A started request. Cancelling it, from any thread, makes the request end
// with its one completion carrying the cancellation; once the request has
// ended, cancelling does nothing. An empty handle stands for "nothing was
// started".
class RequestHandle {
public:
    RequestHandle() = default;
    explicit RequestHandle(std::shared_ptr<CancellableRequest> request) : m_request(std::move(request)) {}

    void cancel() const
    {
        if (m_request)
            m_request->cancel();
    }
    explicit operator bool() const { return m_request != nullptr; }

private:
    std::shared_ptr<CancellableRequest> m_request;
};

} // namespace orvel
