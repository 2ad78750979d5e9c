#pragma once

#include <QRectF>
#include <QString>

#include <optional>

namespace orvel {

enum class WebcamFrameTranformerError {
    webcamFrameIsOutOfBounds,
    webcamFrameIsTooSmall,
};

QString localizedDescription(WebcamFrameTranformerError error);

// Keeps a moved or resized camera overlay within the selection, allowing it a
// small reach past the selection's edges, and refuses overlays too small to
// show a face. Rectangles are y-up, as the overlay view's coordinates.
class WebcamFrameTransformer final {
public:
    WebcamFrameTransformer(qreal mininumWebcamSide, qreal sourceFrameOffset)
        : m_mininumWebcamSide(mininumWebcamSide)
        , m_sourceFrameOffset(sourceFrameOffset)
    { }

    bool isFrameInside(const QRectF& frame, const QRectF& sourceFrame) const;

    // The frame moved, keeping its size, to lie inside. For a frame larger
    // than the selection the right and top edges win.
    QRectF clampedFrame(const QRectF& frame, const QRectF& sourceFrame) const;

    // Why a frame proposed by a resize cannot be taken; none when it can.
    std::optional<WebcamFrameTranformerError> validateResizedFrame(const QRectF& frame,
                                                                   const QRectF& sourceFrame) const;

    qreal mininumWebcamSide() const { return m_mininumWebcamSide; }
    qreal sourceFrameOffset() const { return m_sourceFrameOffset; }

private:
    // Exclusive: a side of exactly this length is too small.
    qreal m_mininumWebcamSide;
    // How far the overlay may reach past each edge of the selection.
    qreal m_sourceFrameOffset;
};

} // namespace orvel
