#pragma once

#include "OrvelShared/cloud/APIService.h"
#include "OrvelShared/foundation/captures/ScreenCapture.h"
#include "OrvelShared/foundation/logging/LogService.h"

#include "Platform/container/ServiceContainer.h"
#include "Platform/dispatch/OperationQueue.h"

#include <memory>

namespace orvel {

// A long-running job of the upload queue: an asynchronous operation that
// ends when it calls finish() itself, with the log and the cloud API client
// resolved when it is made. Tasks are owned by shared pointers, so callbacks
// can hold them weakly.
class NetworkTask : public Operation, public std::enable_shared_from_this<NetworkTask> {
protected:
    bool isAsynchronous() const override { return true; }

    // The task as the given subclass, held weakly.
    template<class Task>
    std::weak_ptr<Task> weakAs()
    {
        return std::static_pointer_cast<Task>(shared_from_this());
    }

    Injected<LogService> m_logService{QStringLiteral("logService")};
    Injected<APIService> m_apiService{QStringLiteral("apiService")};
};

// A task bound to one capture, so that the running task of a capture can be
// found and cancelled.
class ScreenCaptureTask {
public:
    virtual ~ScreenCaptureTask() = default;
    virtual const ScreenCapture& screenCapture() const = 0;
    virtual void cancel() = 0;
};

} // namespace orvel
