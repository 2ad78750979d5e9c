/*
 * Keeps one camera running on a worker thread for callers on the main thread. Each request posts a
 * closure to an object living on the worker, changes m_source there, then posts its outcome back
 * through the main queue, where the device id is updated before the completion runs. So m_source
 * belongs to the worker, while the device id and the error handler are read and written on the
 * main thread alone.
 */
#include "app/recording/WebcamSessionManager.h"

#include "app/recording/WebcamPicture.h"
#include "app/recording/camera/CameraFrameSources.h"

#include "Platform/container/ServiceContainer.h"
#include "Platform/dispatch/MainQueue.h"

namespace orvel {

namespace {

std::shared_ptr<WebcamFrameSources> frameSources()
{
    const QString key = QStringLiteral("webcamFrameSources");
    if (ServiceContainer::shared().isRegistered(key))
        return ServiceContainer::shared().resolve<WebcamFrameSources>(key);
    return std::make_shared<CameraFrameSources>();
}

} // namespace

WebcamSessionManager::WebcamSessionManager()
    : m_sources(frameSources()), m_queueContext(std::make_unique<QObject>())
{
    m_thread.setObjectName(QString::fromLatin1(queueLabel));
    m_queueContext->moveToThread(&m_thread);
    m_thread.start();
}

WebcamSessionManager::~WebcamSessionManager()
{
    // Blocks until the worker has finished the work posted earlier and then dropped the source, so
    // the source is destroyed on the thread that made it while its event loop still runs. Quitting
    // first would leave this call waiting for ever.
    QMetaObject::invokeMethod(m_queueContext.get(), [this] { stopSourceOnQueue(); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

void WebcamSessionManager::onQueue(std::function<void()> work)
{
    QMetaObject::invokeMethod(m_queueContext.get(), std::move(work), Qt::QueuedConnection);
}

std::optional<QString> WebcamSessionManager::startSource(const CaptureDevice& device,
                                                         std::unique_ptr<WebcamFrameSource>& source)
{
    source = m_sources->makeSource(device);
    auto onFrame = [](const QImage& frame) { WebcamPicture::shared().setFrame(frame); };
    // The handler is read on the main thread when a report arrives, not when the source starts, so
    // one set later still gets it.
    auto onError = [this, queue = m_mainQueue.handle()](const QString& description) {
        queue.async([this, description] {
            if (m_runningErrorHandler)
                m_runningErrorHandler(description);
        });
    };
    std::optional<QString> error = source->start(onFrame, onError);
    // A source that failed is dropped here, so after a failed startSession m_source is null and a
    // later switchDevice finds nothing to replace.
    if (error)
        source.reset();
    return error;
}

void WebcamSessionManager::stopSourceOnQueue()
{
    // The source goes first: the other way round, a frame from the still living source could bring
    // a picture back after the clearing.
    m_source.reset();
    WebcamPicture::shared().setFrame({});
}

void WebcamSessionManager::startSession(const CaptureDevice& device, Completion completion)
{
    assertMainThread("WebcamSessionManager::startSession");
    onQueue([this, device, completion = std::move(completion), queue = m_mainQueue.handle()] {
        stopSourceOnQueue();
        std::optional<QString> error = startSource(device, m_source);
        queue.async([this, device, error, completion] {
            m_currentCaptureDeviceId = error ? std::nullopt : std::optional(device.uniqueID);
            completion(error);
        });
    });
}

void WebcamSessionManager::switchDevice(const CaptureDevice& device, Completion completion)
{
    assertMainThread("WebcamSessionManager::switchDevice");
    onQueue([this, device, completion = std::move(completion), queue = m_mainQueue.handle()] {
        std::optional<QString> error;
        if (m_source) {
            // Started into a local while the old source still runs, so a failure leaves m_source
            // as it was. Until the move, both may deliver frames to the shared picture.
            std::unique_ptr<WebcamFrameSource> other;
            error = startSource(device, other);
            if (!error)
                m_source = std::move(other);
        }
        queue.async([this, device, error, completion] {
            // A switch without a running camera also comes back without an error; the second check
            // keeps its device from being recorded as current.
            if (!error && m_currentCaptureDeviceId)
                m_currentCaptureDeviceId = device.uniqueID;
            completion(error);
        });
    });
}

void WebcamSessionManager::stopSession(std::function<void()> completion)
{
    assertMainThread("WebcamSessionManager::stopSession");
    onQueue([this, completion = std::move(completion), queue = m_mainQueue.handle()] {
        stopSourceOnQueue();
        queue.async([this, completion] {
            m_currentCaptureDeviceId.reset();
            if (completion)
                completion();
        });
    });
}

} // namespace orvel
