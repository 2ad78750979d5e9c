/*
 * Judges overlay rectangles against the selection widened by the offset on each side.
 * clampedFrame() serves moves and mends the position, while validateResizedFrame() serves resizes
 * and only names the reason for a refusal. The two limits are set at construction and no method
 * here changes them.
 */
#include "app/recording/WebcamFrameTransformer.h"

namespace orvel {

namespace {

qreal maxX(const QRectF& rect)
{
    return rect.x() + rect.width();
}

qreal maxY(const QRectF& rect)
{
    return rect.y() + rect.height();
}

} // namespace

QString localizedDescription(WebcamFrameTranformerError error)
{
    switch (error) {
    case WebcamFrameTranformerError::webcamFrameIsOutOfBounds:
        return QStringLiteral("Webcam frame is out of bounds");
    case WebcamFrameTranformerError::webcamFrameIsTooSmall:
        return QStringLiteral("Webcam is too small");
    }
    return {};
}

bool WebcamFrameTransformer::isFrameInside(const QRectF& frame, const QRectF& sourceFrame) const
{
    const qreal offset = m_sourceFrameOffset;
    return frame.x() >= sourceFrame.x() - offset && frame.y() >= sourceFrame.y() - offset
        && maxX(frame) <= maxX(sourceFrame) + offset && maxY(frame) <= maxY(sourceFrame) + offset;
}

QRectF WebcamFrameTransformer::clampedFrame(const QRectF& frame, const QRectF& sourceFrame) const
{
    // For example, with an offset of 4, a selection from x 0 to 100 and a frame 20 wide at x 90,
    // the right edge at 110 passes 104, so x becomes 100 - 20 + 4 = 84.
    const qreal offset = m_sourceFrameOffset;
    QPointF origin = frame.topLeft();
    if (frame.x() < sourceFrame.x() - offset)
        origin.setX(sourceFrame.x() - offset);
    if (frame.y() < sourceFrame.y() - offset)
        origin.setY(sourceFrame.y() - offset);
    // Tested on the frame as given, so these win over the two above.
    if (maxX(frame) > maxX(sourceFrame) + offset)
        origin.setX(maxX(sourceFrame) - frame.width() + offset);
    if (maxY(frame) > maxY(sourceFrame) + offset)
        origin.setY(maxY(sourceFrame) - frame.height() + offset);
    return {origin, frame.size()};
}

std::optional<WebcamFrameTranformerError> WebcamFrameTransformer::validateResizedFrame(const QRectF& frame,
                                                                                       const QRectF& sourceFrame) const
{
    // The position is judged first, so a frame both outside and too small is reported as out of
    // bounds.
    if (!isFrameInside(frame, sourceFrame))
        return WebcamFrameTranformerError::webcamFrameIsOutOfBounds;
    if (frame.width() > m_mininumWebcamSide && frame.height() > m_mininumWebcamSide)
        return std::nullopt;
    return WebcamFrameTranformerError::webcamFrameIsTooSmall;
}

} // namespace orvel
