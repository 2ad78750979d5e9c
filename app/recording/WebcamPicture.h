#pragma once

#include "app/recording/ShareableContent.h"

#include <QImage>
#include <QObject>
#include <QRectF>

#include <cstdint>
#include <mutex>
#include <optional>

class QPainter;

namespace orvel {

// The shapes of the camera overlay: a circle (a square view's) or a
// rectangle with 5-point rounded corners.
enum class WebcamViewLayoutType { circular, roundedCorners };

// Where the camera overlay shows the picture: points relative to its
// screen, origin at the top left.
struct WebcamPlacement {
    QRectF rect;
    WebcamViewLayoutType layoutType = WebcamViewLayoutType::circular;

    bool operator==(const WebcamPlacement&) const = default;
};

// Paints the camera picture into the rectangle as the overlay shows it:
// filling it without distortion, cut to the shape.
void paintWebcamFrame(QPainter& painter, const QRectF& rect, WebcamViewLayoutType layoutType, const QImage& frame);

// The one camera picture of the program: the camera session gives it every
// new frame, the overlay shows the latest, and the recorders draw it into
// each frame of the movie where the overlay shows it, so the movie has the
// camera even where the screen's picture of the overlay lags or is covered.
// Any thread.
class WebcamPicture final : public QObject {
    Q_OBJECT

public:
    static WebcamPicture& shared();

    // A null image forgets the picture (the camera stopped).
    void setFrame(const QImage& frame);
    QImage latestFrame() const;

    // None while no overlay is shown.
    void setPlacement(const std::optional<WebcamPlacement>& placement);
    std::optional<WebcamPlacement> placement() const;

    // Draws the latest picture, cut to its shape, into a frame of the
    // recorded area, over the device pixels that show the overlay; nothing
    // without a picture or a placement. The cut-out is made once for each
    // camera frame and drawn as is into every screen frame until the next.
    void drawInto(QImage& frame, const RecordedArea& area);

Q_SIGNALS:
    // A new picture came, on the thread that gave it.
    void frameChanged();

private:
    struct CutOut {
        QImage image;
        std::uint64_t frameNumber = 0;
        WebcamPlacement placement;
        QSize size;
    };

    mutable std::mutex m_mutex;
    QImage m_frame;
    std::uint64_t m_frameNumber = 0;
    std::optional<WebcamPlacement> m_placement;
    CutOut m_cutOut;
};

} // namespace orvel
