#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QRectF>

#include <optional>

namespace orvel {

// A picture of the screen taken before the selection opened, which the
// overlay shows in place of the live screen. The selection's picture is cut
// from it rather than read back from the screen, where the scene's own windows
// lie over it. Device pixels; the frame is in Qt's global coordinates.
class FrozenPicture {
public:
    // The picture as the overlay shows it over the area: scaled to fit,
    // its aspect ratio kept, centred.
    FrozenPicture(QImage image, const QRectF& area);

    const QImage& image() const { return m_image; }
    // Where the picture lies on the screen.
    QRectF frame() const { return m_frame; }

    // The pixels under the rectangle, as many per point as the picture has;
    // none when the rectangle is empty or leaves the picture.
    std::optional<QImage> crop(const QRectF& rect) const;
    // A picture of the live screen over the rectangle, with the areas (Qt's
    // global coordinates) that the scene's own windows covered in it taken
    // from this picture, which none of them lay over.
    QImage withAreasBelow(QImage live, const QRectF& rect, const QList<QRect>& areas) const;

private:
    QImage m_image;
    QRectF m_frame;
};

// A picture of the size scaled into the frame, its aspect ratio kept, centred.
QRectF fittedInside(const QSizeF& size, const QRectF& frame);

} // namespace orvel
