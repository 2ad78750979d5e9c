// The entry point of the camera module; see WebcamCaptureModule.h.
#include "app/recording/camera/WebcamCaptureModule.h"

#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

#include <array>

using namespace orvel;

namespace {

// The sizes a camera is asked for, the first it offers taken: enough for a
// sharp overlay at any size, without paying for more.
constexpr std::array<QSize, 6> kPreferredResolutions{
    QSize(1920, 1080), QSize(1280, 720), QSize(960, 540), QSize(640, 480), QSize(352, 288), QSize(320, 240),
};

// The outer loop runs over the sizes, so their order wins over the camera's: one listing 640x480
// before 1280x720 still gets 1280x720. Of several formats with that size the first listed is
// taken. A camera with none of the sizes gives a null format, and start() then sets none.
QCameraFormat preferredFormat(const QCameraDevice& camera)
{
    const QList<QCameraFormat> formats = camera.videoFormats();
    for (const QSize& resolution : kPreferredResolutions) {
        for (const QCameraFormat& format : formats) {
            if (format.resolution() == resolution)
                return format;
        }
    }
    return {};
}

// Ids are matched as UTF-8 text, so uniqueID must have been made the same way. No match gives a
// null device, which start() reports as not connected.
QCameraDevice cameraWithID(const QString& uniqueID)
{
    for (const QCameraDevice& camera : QMediaDevices::videoInputs()) {
        if (QString::fromUtf8(camera.id()) == uniqueID)
            return camera;
    }
    return {};
}

// One camera read by Qt Multimedia into a video sink.
class MultimediaFrameSource final : public WebcamFrameSource {
public:
    explicit MultimediaFrameSource(const CaptureDevice& device) : m_device(device) {}

    ~MultimediaFrameSource() override
    {
        // Null when start() was never called or did not find the device.
        if (m_camera)
            m_camera->stop();
    }

    std::optional<QString> start(FrameHandler onFrame, ErrorHandler onError) override
    {
        const QCameraDevice camera = cameraWithID(m_device.uniqueID);
        if (camera.isNull())
            return QStringLiteral("The camera \"%1\" is not connected").arg(m_device.name);
        m_camera = std::make_unique<QCamera>(camera);
        if (const QCameraFormat format = preferredFormat(camera); !format.isNull())
            m_camera->setCameraFormat(format);
        m_session.setCamera(m_camera.get());
        m_session.setVideoSink(&m_sink);
        QObject::connect(&m_sink, &QVideoSink::videoFrameChanged, [onFrame = std::move(onFrame)](const QVideoFrame& frame) {
            // A frame that cannot be converted is dropped, so the last good picture stays.
            if (const QImage image = frame.toImage(); !image.isNull())
                onFrame(image);
        });
        QObject::connect(m_camera.get(), &QCamera::errorOccurred,
                         [onError = std::move(onError)](QCamera::Error, const QString& description) { onError(description); });
        m_camera->start();
        // Catches a failure already known when start() returns; later ones reach the caller
        // through the handler connected above.
        if (m_camera->error() != QCamera::NoError)
            return m_camera->errorString();
        return std::nullopt;
    }

private:
    CaptureDevice m_device;
    QMediaCaptureSession m_session;
    QVideoSink m_sink;
    // Declared last and so destroyed first, while the session and sink it was connected to still
    // exist.
    std::unique_ptr<QCamera> m_camera;
};

} // namespace

// C linkage keeps the name unmangled and the visibility exports it, so the lookup by name
// succeeds. The lookup cannot check types: the signature has to be kept equal to MakeSource by
// hand.
extern "C" __attribute__((visibility("default"))) WebcamFrameSource* orvelMakeWebcamFrameSource(const CaptureDevice& device)
{
    return new MultimediaFrameSource(device);
}
