#pragma once

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QPointF>
#include <QRectF>

#include <functional>

namespace orvel {

// A drawing kept as an image on the device's pixel grid. It is drawn again
// only for another device scale or pixel ratio, or when its anchor falls on
// another fraction of a pixel: a painter or an anchor moved by whole pixels
// shows the same image on the pixels the drawing would cover. A painter that
// turns or shears gets the drawing itself. The drawing gets the painter's
// render hints. The owner clears the picture whenever the drawing changes
// otherwise.
class PixelGridPicture {
public:
    // Paints what `draw` paints within `bounds`, both from `anchor`.
    void paint(QPainter& painter, const QPointF& anchor, const QRectF& bounds,
               const std::function<void(QPainter&)>& draw);
    void clear() { m_image = QImage(); }

private:
    qreal m_ratio = 1;
    QPainter::RenderHints m_hints;
    QPointF m_scale;
    QPointF m_phase;
    QImage m_image;
    // Where the image lies from the whole device pixel under the anchor.
    QPoint m_offset;
};

} // namespace orvel
