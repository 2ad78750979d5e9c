#include "OrvelUI/images/ImageTint.h"

#include <QPainter>

#include <algorithm>
#include <array>

namespace orvel {

namespace {

constexpr std::array iconModes{QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected};
constexpr std::array iconStates{QIcon::Off, QIcon::On};

} // namespace

QImage tint(const QImage& image, const QColor& color)
{
    if (image.isNull())
        return image;
    QImage tinted = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&tinted);
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.fillRect(QRectF(QPointF(0, 0), tinted.deviceIndependentSize()), color);
    return tinted;
}

QPixmap tint(const QPixmap& pixmap, const QColor& color)
{
    if (pixmap.isNull())
        return pixmap;
    return QPixmap::fromImage(tint(pixmap.toImage(), color));
}

QIcon tint(const QIcon& icon, const QColor& color)
{
    if (icon.isMask() || icon.isNull())
        return icon;

    // The icon's pixmaps are tinted once, mode by mode and state by state, so
    // that modes the icon derives (such as disabled) are derived from the
    // tinted pixmaps, and a repeated tint replaces the colour instead of
    // stacking one tint on top of another.
    QIcon tinted;
    for (const QIcon::Mode mode : iconModes) {
        for (const QIcon::State state : iconStates) {
            for (const QSize& size : icon.availableSizes(mode, state))
                tinted.addPixmap(tint(icon.pixmap(size, 1.0, mode, state), color), mode, state);
        }
    }
    if (tinted.isNull()) {
        // A scalable icon without stored pixmaps: one large rendering,
        // scaled down for smaller sizes.
        const QSize size = icon.actualSize(QSize(256, 256));
        tinted.addPixmap(tint(icon.pixmap(size, 1.0), color));
    }
    return tinted;
}

QIcon menuImage(const QIcon& icon, const QColor& tintColor)
{
    if (icon.isMask())
        return icon;
    QIcon image = tint(icon, tintColor);
    image.setIsMask(true);
    return image;
}

std::optional<QSize> pixelsSize(const QIcon& icon)
{
    const QList<QSize> sizes = icon.availableSizes();
    if (sizes.isEmpty())
        return std::nullopt;
    const auto largest = std::max_element(sizes.cbegin(), sizes.cend(), [](const QSize& a, const QSize& b) {
        return qint64(a.width()) * a.height() < qint64(b.width()) * b.height();
    });
    return icon.pixmap(*largest, 1.0).size();
}

} // namespace orvel
