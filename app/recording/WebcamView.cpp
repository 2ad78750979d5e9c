/*
 * Paints the shared camera picture and turns mouse events into drag calls and closures. Pictures
 * are not handed to the view: a change signal only schedules a repaint, and paintEvent fetches
 * whichever picture is then the latest, so frames that come faster than the painting are passed
 * over. The loading timer works alike, advancing an angle that paintEvent reads.
 */
#include "app/recording/WebcamView.h"

#include <QMouseEvent>
#include <QPainter>

namespace orvel {

namespace {

constexpr std::chrono::milliseconds kLoadingStep{33};
constexpr int kLoadingDegreesPerStep = 12;
constexpr qreal kLoadingArcSide = 24;

} // namespace

WebcamView::WebcamView(const QRect& frame, QWidget* parent) : QWidget(parent)
{
    setGeometry(frame);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_loadingTimer.setInterval(kLoadingStep);
    connect(&m_loadingTimer, &QTimer::timeout, this, [this] {
        m_loadingAngle = (m_loadingAngle + kLoadingDegreesPerStep) % 360;
        update();
    });
    // Queued, so the repaint is scheduled on the view's own thread even when the signal is emitted
    // on another.
    connect(&WebcamPicture::shared(), &WebcamPicture::frameChanged, this, qOverload<>(&QWidget::update),
            Qt::QueuedConnection);
}

void WebcamView::setLayoutType(WebcamViewLayoutType type)
{
    m_layoutType = type;
    update();
}

void WebcamView::setLoading(bool loading)
{
    if (loading)
        m_loadingTimer.start();
    else
        m_loadingTimer.stop();
    update();
}

void WebcamView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF bounds = rect();
    const QImage frame = WebcamPicture::shared().latestFrame();
    if (frame.isNull()) {
        // One black pixel takes the picture's place, so the overlay keeps its shape before the
        // first frame and after the camera stops.
        QImage dark(1, 1, QImage::Format_RGB32);
        dark.fill(Qt::black);
        paintWebcamFrame(painter, bounds, m_layoutType, dark);
    } else {
        paintWebcamFrame(painter, bounds, m_layoutType, frame);
    }
    if (!isLoading())
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    QRectF arc(QPointF(), QSizeF(kLoadingArcSide, kLoadingArcSide));
    arc.moveCenter(bounds.center());
    // Qt counts arc angles in sixteenths of a degree, counterclockwise; the minus makes the arc
    // turn clockwise. At 12 degrees every 33 ms a full turn takes 30 steps, about a second.
    painter.drawArc(arc, -m_loadingAngle * 16, 270 * 16);
}

void WebcamView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    mouseDown(*event);
}

void WebcamView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    if (m_doubleClickPerformed)
        m_doubleClickPerformed();
}

void WebcamView::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons().testFlag(Qt::LeftButton))
        mouseDragged(*event);
}

void WebcamView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    mouseUp(*event);
    // Also runs after a plain click and after the release that ends a double click, thus after the
    // double click closure.
    if (m_movementCompletedClosure)
        m_movementCompletedClosure(geometry());
}

} // namespace orvel
