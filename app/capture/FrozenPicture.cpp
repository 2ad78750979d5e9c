#include "app/capture/FrozenPicture.h"

#include <QPainter>

#include <cmath>

namespace orvel {

QRectF fittedInside(const QSizeF& size, const QRectF& frame)
{
    if (size.isEmpty())
        return frame;
    const QSizeF fitted = size.scaled(frame.size(), Qt::KeepAspectRatio);
    return QRectF(frame.center() - QPointF(fitted.width(), fitted.height()) / 2, fitted);
}

FrozenPicture::FrozenPicture(QImage image, const QRectF& area)
    : m_image(std::move(image)), m_frame(fittedInside(m_image.deviceIndependentSize(), area))
{
}

std::optional<QImage> FrozenPicture::crop(const QRectF& rect) const
{
    // Half a point of slack: a frame fitted to a screen can miss its edges by a hair.
    constexpr qreal slack = 0.5;
    if (rect.isEmpty() || m_frame.isEmpty() || !m_frame.adjusted(-slack, -slack, slack, slack).contains(rect))
        return std::nullopt;
    const qreal xScale = m_image.width() / m_frame.width();
    const qreal yScale = m_image.height() / m_frame.height();
    // Edges are rounded one by one and the size from the size, so a
    // selection of 600 points is 600 points' pixels wherever it starts.
    const QPoint origin(int(std::lround((rect.x() - m_frame.x()) * xScale)),
                        int(std::lround((rect.y() - m_frame.y()) * yScale)));
    const QSize size(int(std::lround(rect.width() * xScale)), int(std::lround(rect.height() * yScale)));
    const QRect pixels = QRect(origin, size).intersected(m_image.rect());
    if (pixels.isEmpty())
        return std::nullopt;
    return m_image.copy(pixels);
}

QImage FrozenPicture::withAreasBelow(QImage live, const QRectF& rect, const QList<QRect>& areas) const
{
    if (live.isNull() || rect.isEmpty())
        return live;
    const qreal xScale = live.deviceIndependentSize().width() / rect.width();
    const qreal yScale = live.deviceIndependentSize().height() / rect.height();
    QPainter painter(&live);
    for (const QRect& area : areas) {
        const QRectF covered = QRectF(area).intersected(rect);
        const std::optional<QImage> below = crop(covered);
        if (!below)
            continue;
        painter.drawImage(QRectF((covered.x() - rect.x()) * xScale, (covered.y() - rect.y()) * yScale,
                                 covered.width() * xScale, covered.height() * yScale),
                          *below);
    }
    painter.end();
    return live;
}

} // namespace orvel
