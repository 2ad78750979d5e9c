#pragma once

#include "app/recording/RecorderQueues.h"
#include "app/recording/WebcamFrameSource.h"

#include <QThread>

#include <functional>
#include <memory>
#include <optional>

namespace orvel {

// Runs the one camera behind the camera overlay on a thread of its own with
// an event loop: starting a camera costs about a third of a second and must
// never hold the main thread. Requests run there in the order made; results
// come back on the main thread. Every picture goes to WebcamPicture. The
// frame sources come from the "webcamFrameSources" service when there is
// one, else from the system's cameras. Called on the main thread.
class WebcamSessionManager final {
public:
    static constexpr const char* queueLabel = "com.webcamsession.queue";

    // None on success, else why the camera could not be had.
    using Completion = std::function<void(const std::optional<QString>& error)>;

    WebcamSessionManager();
    // Stops the camera and waits for its thread.
    ~WebcamSessionManager();

    WebcamSessionManager(const WebcamSessionManager&) = delete;
    WebcamSessionManager& operator=(const WebcamSessionManager&) = delete;

    // Stops the running camera first; after a failure no camera runs.
    void startSession(const CaptureDevice& device, Completion completion);
    // Starts the other camera in place of the running one, which keeps
    // running when the other fails. Without a running camera nothing changes
    // and the switch succeeds.
    void switchDevice(const CaptureDevice& device, Completion completion);
    // The completion runs on the main thread once the camera has stopped.
    void stopSession(std::function<void()> completion = {});
    // Reports a failure of the running camera, on the main thread.
    void setRunningErrorHandler(std::function<void(const QString& description)> handler)
    {
        m_runningErrorHandler = std::move(handler);
    }

    // The camera of the running session, as the latest result told.
    const std::optional<QString>& currentCaptureDeviceId() const { return m_currentCaptureDeviceId; }

private:
    void onQueue(std::function<void()> work);
    // On the queue: the started source, or why it would not start.
    std::optional<QString> startSource(const CaptureDevice& device, std::unique_ptr<WebcamFrameSource>& source);
    void stopSourceOnQueue();

    std::shared_ptr<WebcamFrameSources> m_sources;
    QThread m_thread;
    // Lives on the thread; the work is posted to it.
    std::unique_ptr<QObject> m_queueContext;
    // Only touched on the queue.
    std::unique_ptr<WebcamFrameSource> m_source;
    std::optional<QString> m_currentCaptureDeviceId;
    std::function<void(const QString&)> m_runningErrorHandler;
    GuardedMainQueue m_mainQueue;
};

} // namespace orvel
