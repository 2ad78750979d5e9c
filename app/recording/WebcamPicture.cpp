/*
 * Keeps the latest camera image and the overlay's placement under one mutex, and paints the image
 * cropped and cut to shape. setFrame() numbers each image it stores. drawInto() uses that number,
 * the placement and the pixel size to tell whether its cached cut-out can be drawn again or must
 * be repainted.
 */
#include "app/recording/WebcamPicture.h"

#include <QPainter>
#include <QPainterPath>

namespace orvel {

namespace {

constexpr qreal kRoundedCornerRadius = 5;

QPainterPath shapePath(const QRectF& rect, WebcamViewLayoutType layoutType)
{
    QPainterPath path;
    switch (layoutType) {
    case WebcamViewLayoutType::circular:
        path.addRoundedRect(rect, rect.height() / 2, rect.height() / 2);
        break;
    case WebcamViewLayoutType::roundedCorners:
        path.addRoundedRect(rect, kRoundedCornerRadius, kRoundedCornerRadius);
        break;
    }
    return path;
}

// The part of the frame that fills the rectangle's proportions, centred.
QRectF filledSourceRect(const QSizeF& frameSize, const QSizeF& target)
{
    // For example, a 1280 by 720 frame shown in a square gives a 720 by 720 part that starts at x
    // (1280 - 720) / 2 = 280.
    const QSizeF filling = target.scaled(frameSize, Qt::KeepAspectRatio);
    return {QPointF((frameSize.width() - filling.width()) / 2, (frameSize.height() - filling.height()) / 2), filling};
}

} // namespace

void paintWebcamFrame(QPainter& painter, const QRectF& rect, WebcamViewLayoutType layoutType, const QImage& frame)
{
    if (frame.isNull() || rect.isEmpty())
        return;
    // Saved and restored so that the clip and the hints don't stay on the caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipPath(shapePath(rect, layoutType));
    painter.drawImage(rect, frame, filledSourceRect(QSizeF(frame.size()), rect.size()));
    painter.restore();
}

WebcamPicture& WebcamPicture::shared()
{
    static WebcamPicture picture;
    return picture;
}

void WebcamPicture::setFrame(const QImage& frame)
{
    {
        std::lock_guard lock(m_mutex);
        m_frame = frame;
        ++m_frameNumber;
    }
    // Emitted after the lock is released: a slot connected directly may call latestFrame(), which
    // takes the same mutex, and that mutex is not recursive.
    Q_EMIT frameChanged();
}

QImage WebcamPicture::latestFrame() const
{
    std::lock_guard lock(m_mutex);
    return m_frame;
}

void WebcamPicture::setPlacement(const std::optional<WebcamPlacement>& placement)
{
    std::lock_guard lock(m_mutex);
    m_placement = placement;
}

std::optional<WebcamPlacement> WebcamPicture::placement() const
{
    std::lock_guard lock(m_mutex);
    return m_placement;
}

void WebcamPicture::drawInto(QImage& frame, const RecordedArea& area)
{
    // Held through the painting, as m_cutOut is shared between callers too.
    std::lock_guard lock(m_mutex);
    if (!m_placement || m_frame.isNull())
        return;
    const QRect pixels = area.framePixels(m_placement->rect);
    if (pixels.isEmpty() || !pixels.intersects(QRect(QPoint(), area.nativeRect.size())))
        return;
    // An image stored here has a number of at least 1, so the cut-out's initial 0 matches none.
    if (m_cutOut.frameNumber != m_frameNumber || m_cutOut.placement != *m_placement || m_cutOut.size != pixels.size()) {
        m_cutOut.image = QImage(pixels.size(), QImage::Format_ARGB32_Premultiplied);
        m_cutOut.image.fill(Qt::transparent);
        QPainter painter(&m_cutOut.image);
        // Drawn in the overlay's points, so that its corners are as round.
        const QSizeF points = m_placement->rect.size();
        // An overlay of 100 points over 200 pixels is scaled by 2, which makes a 5-point corner 10
        // pixels.
        painter.scale(pixels.width() / points.width(), pixels.height() / points.height());
        paintWebcamFrame(painter, QRectF(QPointF(), points), m_placement->layoutType, m_frame);
        m_cutOut.frameNumber = m_frameNumber;
        m_cutOut.placement = *m_placement;
        m_cutOut.size = pixels.size();
    }
    QPainter painter(&frame);
    painter.drawImage(pixels.topLeft(), m_cutOut.image);
}

} // namespace orvel
