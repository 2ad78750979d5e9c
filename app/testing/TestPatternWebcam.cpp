/*
 * A timer stands in for the camera: each tick draws the next numbered picture and hands it to the
 * frame handler, until the shared unplugged flag is seen. The factory chooses between this source
 * and one whose start fails at once with a description.
 */
#include "app/testing/TestPatternWebcam.h"

#include <QPainter>
#include <QTimer>

namespace orvel::testing {

namespace {

constexpr std::chrono::milliseconds kFrameInterval{33};
constexpr int kBarHeight = 24;

// A camera that cannot be opened.
class BusyFrameSource final : public WebcamFrameSource {
public:
    std::optional<QString> start(FrameHandler, ErrorHandler) override
    {
        return QString::fromLatin1(TestPatternWebcamSources::busyDescription);
    }
};

} // namespace

TestPatternFrameSource::~TestPatternFrameSource()
{
    delete m_timer;
}

std::optional<QString> TestPatternFrameSource::start(FrameHandler onFrame, ErrorHandler onError)
{
    // The timer belongs to the thread that calls start, which must run an event loop for pictures
    // to come.
    m_timer = new QTimer;
    m_timer->setInterval(kFrameInterval);
    QObject::connect(m_timer, &QTimer::timeout,
                     [this, onFrame = std::move(onFrame), onError = std::move(onError), number = 0]() mutable {
                         if (!m_unplugged) {
                             onFrame(frame(number++));
                             return;
                         }
                         // Stopped before the error is reported, so the error handler is called
                         // only once.
                         m_timer->stop();
                         onError(QString::fromLatin1(unpluggedDescription));
                     });
    m_timer->start();
    return std::nullopt;
}

QImage TestPatternFrameSource::frame(int number)
{
    QImage image(frameSize, QImage::Format_RGB32);
    image.fill(fieldColor());
    QPainter painter(&image);
    // The bar moves 8 pixels a picture and wraps after 40: picture 39 has it at 312, partly cut
    // off by the edge, and picture 40 at 0 again.
    const int barLeft = (number * 8) % frameSize.width();
    painter.fillRect(QRect(barLeft, frameSize.height() - kBarHeight, kBarHeight, kBarHeight), Qt::white);
    painter.setPen(Qt::white);
    painter.drawText(QRect(8, 8, 120, 24), Qt::AlignLeft | Qt::AlignTop, QString::number(number));
    return image;
}

std::unique_ptr<WebcamFrameSource> TestPatternWebcamSources::makeSource(const CaptureDevice& device)
{
    ++sourcesMade;
    if (busyDevices.contains(device.uniqueID))
        return std::make_unique<BusyFrameSource>();
    // The source keeps a reference to the flag, so this factory must outlive it.
    return std::make_unique<TestPatternFrameSource>(unplugged);
}

} // namespace orvel::testing
